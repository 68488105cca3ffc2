// The base of every server command: command ID, positional parameters, and
// after execution the server's answer (results, error pair, information pairs,
// update group).
#pragma once
#include "soapH.h"

#include <cstdint>
#include <string>

class SoapCommand {
public:
    // Without a request a new one is created and owned; a given request is borrowed
    // and left as it is.
    explicit SoapCommand(int32_t commandId, ovs__CRequest* request = nullptr);
    virtual ~SoapCommand();
    SoapCommand(const SoapCommand&) = delete;
    SoapCommand& operator=(const SoapCommand&) = delete;

    virtual std::wstring GetName() const;

    int32_t GetCommandId() const { return mCommandId; }
    ovs__CRequest* GetRequest() const { return mRequest; }
    // Parameter slots of the request; null when the command has none.
    ovs__array* GetParams() const { return mRequest ? mRequest->mParams : nullptr; }

    // Turns every unset slot of mParams and mExtraData into ovs:empty.
    ovs__CRequest* PrepareRequest();

    void SetResponse(ovs__CResponseData* response);
    ovs__CResponseData* GetResponse() const { return mResponse; }

    bool HasError() const;
    int GetErrorCode() const;
    std::wstring GetErrorText() const;
    int GetInfoCount() const;
    int GetInfoCode(int index) const;
    std::wstring GetInfoText(int index) const;
    ovs__array* GetUpdateGroup() const;
    // Result slots of the response; null before execution.
    ovs__array* GetData() const { return mResponse ? mResponse->mData : nullptr; }

    void BeginTransaction();
    void ContinueTransaction(int32_t transactionId);
    void EndTransaction(int32_t transactionId);
    void SetNonOwnedTransaction(bool nonOwned);
    void SetUserId(int32_t userId);

protected:
    // Gives a request this command created its parameter slots, all empty.
    void InitParams(int count);

private:
    ovs__CRequest* mRequest;
    int32_t mCommandId;
    bool mOwnsRequest;
    ovs__CResponseData* mResponse = nullptr;
    bool mOwnsResponse = false; // built by hand, in no SOAP context
};

// Display names of the server's commands, indexed by command ID.
class TernCommandNames {
public:
    static constexpr int kCount = 315;
    // The name of the ID; an empty text for IDs without one and outside 0..314.
    static const std::wstring& Get(int commandId);

private:
    static void Build();
};
