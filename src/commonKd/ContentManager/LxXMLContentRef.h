// Holds one reference to a content and releases it at scope exit, also when an
// exception leaves the scope. Null is allowed and released as nothing.
#pragma once

#include "ContentManager/LxXMLContent.h"

class LxXMLContentRef {
public:
    explicit LxXMLContentRef(LxXMLContent* content) : mContent(content) {}
    ~LxXMLContentRef()
    {
        if (mContent)
            mContent->Release();
    }
    LxXMLContentRef(const LxXMLContentRef&) = delete;
    LxXMLContentRef& operator=(const LxXMLContentRef&) = delete;

    LxXMLContent* get() const { return mContent; }
    LxXMLContent* operator->() const { return mContent; }
    explicit operator bool() const { return mContent != nullptr; }

private:
    LxXMLContent* mContent;
};
