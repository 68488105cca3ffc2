/*
 * Hooks a Boost.Log sink into the logging core for the lifetime of an ErrorLines object. The core
 * passes records to Backend::consume, which keeps the messages of the error ones, and Lines
 * returns a copy of those gathered so far.
 */
#pragma once
// Collects the error records logged while a test runs.
#include "TernLog/TernLog.h"

#include <boost/log/attributes/value_extraction.hpp>
#include <boost/log/core.hpp>
#include <boost/log/sinks/basic_sink_backend.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/make_shared.hpp>

#include <mutex>
#include <string>
#include <vector>

namespace kdtest {

// Collects the messages of the error records logged while it lives.
class ErrorLines {
public:
    ErrorLines()
    {
        (void)ternlog::Log(); // the module's own set-up runs first
        mBackend = boost::make_shared<Backend>();
        mSink = boost::make_shared<Sink>(mBackend);
        boost::log::core::get()->add_sink(mSink);
    }
    // Without this the core would keep its shared reference to the sink and go on collecting after
    // the test.
    ~ErrorLines() { boost::log::core::get()->remove_sink(mSink); }
    ErrorLines(const ErrorLines&) = delete;
    ErrorLines& operator=(const ErrorLines&) = delete;

    std::vector<std::wstring> Lines() const
    {
        std::lock_guard<std::mutex> lock(mBackend->mutex);
        return mBackend->lines;
    }

private:
    struct Backend : boost::log::sinks::basic_sink_backend<boost::log::sinks::synchronized_feeding> {
        void consume(const boost::log::record_view& record)
        {
            auto severity = boost::log::extract<ternlog::severity_level>("Severity", record);
            // The match is exact: records of any other severity, or with none attached, are passed
            // over.
            if (!severity || *severity != ternlog::error)
                return;
            auto message = boost::log::extract<std::wstring>("Message", record);
            std::lock_guard<std::mutex> lock(mutex);
            // An error record without a wide-string message still adds an empty line, so the line
            // count equals the error count.
            lines.push_back(message ? *message : std::wstring());
        }
        // The frontend serialises consume calls, but Lines bypasses the frontend, so both lock
        // this to share the vector.
        mutable std::mutex mutex;
        std::vector<std::wstring> lines;
    };
    using Sink = boost::log::sinks::synchronous_sink<Backend>;
    boost::shared_ptr<Backend> mBackend;
    boost::shared_ptr<Sink> mSink;
};

} // namespace kdtest
