// Process-wide facade over TernCore's login data. Unbound (before Open, after
// Close, or without TernCore) it answers 0, false and empty texts.
#pragma once
#include <memory>
#include <string>

class TernLoginData {
public:
    class Impl;

    static TernLoginData& Instance();
    ~TernLoginData();
    TernLoginData(const TernLoginData&) = delete;
    TernLoginData& operator=(const TernLoginData&) = delete;

    // Binds the login data of the session's workspace (an earlier binding is released).
    void Open();
    // Releases the binding.
    void Close();

    int GetUserId() const;
    int GetSessionId() const;
    int GetClientKind() const;
    std::wstring GetUserName() const;
    void SetUserName(const std::wstring& name);
    int GetRefreshMinutes() const;
    std::wstring GetLoginText14() const;
    bool GetPrefBool16() const;
    int GetPrefInt18() const;
    // The model-started flag: TernCore has started (in either mode).
    bool IsEngineMode() const;
    bool IsOffline() const;
    int GetPrefInt30() const;
    bool GetPrefBool32() const;
    int GetPrefInt38() const;
    int GetPrefInt42() const;
    bool GetPrefBool44() const;
    int GetQueryLimit() const;
    bool GetPrefBool52() const;
    std::wstring GetPrefText58() const;
    std::wstring GetPrefText60() const;
    std::wstring GetPrefText62() const;
    // The overflow tolerance of the merge of related editor documents, in characters.
    int GetPrefInt66() const;
    int GetPrefInt68() const;
    bool GetPrefBool78() const;
    bool GetPrefBool80() const;
    std::wstring GetPrefText82() const;

private:
    TernLoginData();
    std::unique_ptr<Impl> mImpl;
};
