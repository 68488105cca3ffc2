// Documents and their templates (kind 7): name and check-out without the common rows,
// aux data keyed "documentos.AuxData", editable with privilege 1095. Its filter form and
// search (SCGetTemplates) follow the EI kind's.
#pragma once

#include "TernObjectProperty.h"

class TernObjectPropertyDocument : public TernObjectProperty {
public:
    TernObjectPropertyDocument();

    void Search(const std::vector<TernFilterCondition>& conditions, OvItemsList& list) override;
    void GetProperties(std::vector<TernProperty>& list, const TernItem* item) override;
    void BuildFilterFields() override;
};
