// Sends one ide:EngineExecCommand to an engine, as the editorial server does:
// --port N (on 127.0.0.1) --command TYPE [--params FILE]. FILE is a JSON array with one
// entry per parameter position: a typed scalar ("i:11", "b:true", "d:0.5", "s:text"),
// a nested array for a list or a record, or null for an empty slot. Prints the run
// status, the error pair, every information pair and the result slots.
#include "OvUTF8Conv.h"
#include "TernSoapHttp.h"
#include "soapLxEngineProxy.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

namespace pt = boost::property_tree;

// Puts one JSON entry into slot `index`; throws std::invalid_argument on a bad entry.
void PutEntry(ovs__array &array, size_t index, const pt::ptree &entry)
{
    // property_tree reads a JSON array as a node with children and a scalar as a node with text.
    // "[]" and "" both arrive with neither, so an empty text has to be written "s:".
    if (!entry.empty() || entry.data().empty()) { // an array (also an empty one)
        ovs__array *list = array.GetOrCreateArrayAt(index);
        // Sized before it is filled, so each PutEntry below finds its slot: ["i:1", null] makes
        // two slots and leaves the second unset.
        list->Resize(static_cast<int>(entry.size()));
        size_t i = 0;
        for (const auto &child : entry)
            PutEntry(*list, i++, child.second);
        return;
    }
    // The parser drops the JSON type: null arrives as the text "null", and a bare 11 as "11",
    // which the colon test below refuses.
    const std::string value = entry.data();
    if (value == "null")
        return; // sent as ovs:empty
    if (value.size() < 2 || value[1] != ':')
        throw std::invalid_argument("not a typed value: " + value);
    // Only the first two characters are the tag, so "s:a:b" keeps its own colon and gives "a:b".
    const std::string text = value.substr(2);
    switch (value[0]) {
    // stoi throws invalid_argument on "i:x" and out_of_range on "i:99999999999"; main catches both
    // as std::exception.
    case 'i': array.SetIntAt(index, std::stoi(text)); break;
    case 'b':
        if (text != "true" && text != "false")
            throw std::invalid_argument("not a boolean: " + value);
        array.SetBoolAt(index, text == "true");
        break;
    case 'd': {
        // The classic locale fixes the decimal point as a dot, whatever the global locale is.
        std::istringstream in(text);
        in.imbue(std::locale::classic());
        double number = 0;
        if (!(in >> number))
            throw std::invalid_argument("not a number: " + value);
        array.SetDoubleAt(index, number);
        break;
    }
    case 's': array.SetStringAt(index, Utf8ToWide(text)); break;
    default: throw std::invalid_argument("unknown type: " + value);
    }
}

// Writes a value in the notation PutEntry reads, calling itself for nested arrays: a list of 11
// and "a" gives "[i:11, s:a]". A null pointer and an ovs__empty both give "empty"; a type not
// tested here gives "(value)".
std::string Describe(const xsd__anyType *value)
{
    if (!value || dynamic_cast<const ovs__empty *>(value))
        return "empty";
    if (auto *v = dynamic_cast<const xsd__int_ *>(value))
        return "i:" + std::to_string(v->__item);
    if (auto *v = dynamic_cast<const xsd__boolean_ *>(value))
        return v->__item ? "b:true" : "b:false";
    if (auto *v = dynamic_cast<const xsd__double_ *>(value)) {
        // The stream's default precision holds, six significant digits: 0.1234567 prints as
        // "d:0.123457".
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out << "d:" << v->__item;
        return out.str();
    }
    if (auto *v = dynamic_cast<const xsd__string_ *>(value))
        return "s:" + WideToUtf8(v->__item);
    if (auto *v = dynamic_cast<const xsd__cstring_ *>(value))
        return "s:" + v->__item;
    if (auto *list = dynamic_cast<const ovs__array *>(value)) {
        std::string text = "[";
        for (int i = 0; i < list->__size; ++i)
            text += (i ? ", " : "") + Describe(list->__ptr[i]);
        return text + "]";
    }
    return "(value)";
}

} // namespace

int main(int argc, char **argv)
{
    int port = 0, command = 0;
    const char *paramsFile = nullptr;
    // Options are taken in name and value pairs, so the loop ends before a last name that has no
    // value.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--port"))
            port = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--command"))
            command = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--params"))
            paramsFile = argv[i + 1];
    }
    // atoi gives 0 for text that is no number, so this one test covers a missing and an unreadable
    // port.
    if (port <= 0) {
        std::fprintf(stderr, "usage: engine-call --port N --command TYPE [--params FILE]\n");
        return 2;
    }
    ovs__CRequest request;
    request.mCommandType = command;
    if (paramsFile) {
        try {
            pt::ptree tree;
            pt::read_json(paramsFile, tree);
            request.mParams = new ovs__array(); // the request deletes it
            request.mParams->Resize(static_cast<int>(tree.size()));
            size_t i = 0;
            for (const auto &entry : tree)
                PutEntry(*request.mParams, i++, entry.second);
            // Runs after the loop, since only then is it known which slots a null entry left
            // unset.
            request.mParams->FillEmpty();
        } catch (const std::exception &e) {
            // An unreadable file, malformed JSON and a bad entry all end here, before anything is
            // sent. Status 2 means bad input, 1 a failed call.
            std::fprintf(stderr, "engine-call: %s: %s\n", paramsFile, e.what());
            return 2;
        }
    }
    std::string endpoint = "http://127.0.0.1:" + std::to_string(port);
    LxEngineProxy proxy(endpoint.c_str(), SOAP_C_UTFSTRING);
    TernSoapSetIdentity(&proxy);
    // Positive gSOAP timeouts are seconds. This one limits connecting, not the wait for the
    // answer.
    proxy.connect_timeout = 5;
    ide__EngineExecCommandResponse response;
    if (proxy.EngineExecCommand(&request, response) != SOAP_OK) {
        proxy.soap_print_fault(stderr);
        return 1;
    }
    ovs__CResponseData *d = response.data;
    if (!d) {
        std::printf("engine answer: no data\n");
        return 0;
    }
    std::printf("engine answer: command type %d, run status %d", d->mCommandType, d->mRunStatus);
    if (d->mError)
        std::printf(", error (%d, \"%s\")", d->mError->GetIntAt(0), WideToUtf8(d->mError->GetStringAt(1)).c_str());
    else
        std::printf(", no error");
    std::printf("\n");
    // mInfo is a flat list of code, text, code, text: a size of 4 gives pairs at 0 and 2. A null
    // list skips the loop.
    for (int i = 0; d->mInfo && i + 1 < d->mInfo->__size; i += 2)
        std::printf("info (%d, \"%s\")\n", d->mInfo->GetIntAt(static_cast<size_t>(i)),
                    WideToUtf8(d->mInfo->GetStringAt(static_cast<size_t>(i) + 1)).c_str());
    for (int i = 0; d->mData && i < d->mData->__size; ++i)
        std::printf("data %d: %s\n", i, Describe(d->mData->__ptr[i]).c_str());
    // Comes last because destroy() deletes the objects the context manages, and the answer printed
    // above was read into that context.
    proxy.destroy();
    return 0;
}
