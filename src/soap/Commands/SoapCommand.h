// The base of every server command: command ID, positional parameters, and
// after execution the server's answer (results, error pair, information pairs,
// update group).
#pragma once
#include "soapH.h"

#include <cstddef>
#include <cstdint>
#include <string>

class OvFile;
class SoapData;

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

    // Slot accessors of the request's mParams. Setters update an item of the same type
    // in place and replace any other; slots outside mParams are ignored.
    void SetIntParam(size_t slot, int value);
    void SetBoolParam(size_t slot, bool value);
    void SetDoubleParam(size_t slot, double value);
    void SetFloatParam(size_t slot, float value);
    void SetStringParam(size_t slot, const std::wstring& value);
    void SetCStringParam(size_t slot, const std::string& value);
    void SetDateParam(size_t slot, const std::string& value);
    void SetBinaryParam(size_t slot, const unsigned char* bytes, int count);
    // The slot becomes a copy of the record's fields (unset ones as ovs:empty).
    void SetRecordParam(size_t slot, SoapData& record);
    // Appends to the list in the slot, made when the slot holds no list.
    void AddIntToParam(size_t slot, int value);
    void AddStringToParam(size_t slot, const std::wstring& value);
    void AddRecordToParam(size_t slot, SoapData& record);
    // The slot becomes the file as a DIME attachment (the attachment takes the file
    // object); an empty name takes the file-name part of its path.
    void AttachFileParam(size_t slot, OvFile* file, const char* fileType, const std::wstring& name);
    void AddFileToParam(size_t slot, OvFile* file, const char* fileType, const std::wstring& name);
    // Reading back the request: items of the list in a slot, and item i as a view.
    int GetParamCount(size_t slot) const;
    bool GetParamRecord(size_t slot, int index, SoapData& out) const;

    // Result readers over mData: the type's empty value without a response, without
    // mData or for an item of another type.
    int GetIntResult(size_t slot) const;
    bool GetBoolResult(size_t slot) const;
    double GetDoubleResult(size_t slot) const;
    std::wstring GetStringResult(size_t slot) const;
    std::string GetCStringResult(size_t slot) const;
    const unsigned char* GetBinaryResult(size_t slot, int& count) const;
    std::wstring GetResultFileName(size_t slot) const;
    // Items of the list in the slot; 0 when absent.
    int GetResultCount(size_t slot) const;
    // A view of item i of the list in the slot; false (out unchanged) when absent.
    bool GetResultRecord(size_t slot, int index, SoapData& out) const;
    // A view of the record held directly in the slot.
    bool GetSingleResultRecord(size_t slot, SoapData& out) const;
    // Item i of a list of ints in the slot.
    bool GetResultInt(size_t slot, int index, int& value) const;
    // Results held in mData itself: its item count and item i as a record view.
    int GetDataCount() const;
    // Gives the response `count` result slots (mData made when missing, empty slots as
    // ovs:empty). OvSoapException 36 "Response data is null" without a response.
    void AllocateResMembers(int count);
    bool GetDataRecord(int index, SoapData& out) const;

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
