// The EI package merge of one document: merges an EI package (the content of the EIs the
// server holds) back into the document it was made for. The content exchange implements
// it (TernEiPackageMerger); an installed maker replaces that one, e.g. with a test double.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

class LxDocument;

class TernEiPackageMerge {
public:
    virtual ~TernEiPackageMerge() = default;

    // Replaces the set of EI ids the user has checked out (their content is kept).
    virtual void SetCheckedOutEiIds(const std::set<int32_t>& eiIds) = 0;
    // Replaces the map of EI ids (package id to document id).
    virtual void SetEiIdMap(const std::map<int32_t, int32_t>& map) = 0;
    // Stores the flag and the text for the next merge.
    virtual void SetMergeOption(bool flag, const std::wstring& text) = 0;
    // Merges the package into the document; an unusable package is reported with
    // "Invalid file: " and the file name.
    virtual void MakeMerge(const std::wstring& packagePath) = 0;

    // Makes the merge of `document` in `mode` (the related document id, 0 for a merge):
    // the installed maker's, else a TernEiPackageMerger.
    using Maker = std::function<std::unique_ptr<TernEiPackageMerge>(LxDocument& document, int32_t mode)>;
    static std::unique_ptr<TernEiPackageMerge> New(LxDocument& document, int32_t mode);
    // Installs `maker` (an empty one restores the content exchange's merger) and gives back
    // the one it replaces.
    static Maker Install(Maker maker);
};
