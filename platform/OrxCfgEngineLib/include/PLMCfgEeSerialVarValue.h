#pragma once
// PLMCfgEeSerialVarValue: one revision of a serial series (a product state or
// a manufacturing plan of a model), at a sequence number that orders it in
// its series. Owned by its series. Associated elements (the product states
// of a manufacturing plan) are references.
#include <vector>

#include "ORXResult.h"
#include "PLMCfgEeDicoObject.h"

class PLMCfgEeSerialVar;

class PLMCfgEeSerialVarValue : public PLMCfgEeDicoObject {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeSerialVarValue)
public:
  PLMCfgEeSerialVarValue(PLMCfgEeSerialVar& in_series, const PLMCfgInGuid& in_guid, const PLMCfgInString& in_name,
                         const PLMCfgInString& in_revision, int in_sequence);
  ~PLMCfgEeSerialVarValue() override;

  PLMCfgEeSerialVar& getSeries() const { return m_series; }
  const PLMCfgInString& getRevision() const { return m_revision; }
  int getSequenceNumber() const { return m_sequence; }

  // Associates another serial revision (S_OK; S_FALSE when already
  // associated). E_INVALIDARG for an object that is no serial revision.
  HRESULT addAssociatedElement(PLMCfgEeDicoObject& in_element);
  const std::vector<PLMCfgEeDicoObject*>& getAssociatedElements() const { return m_associated; }

  PLMCfgInString toString() const override;

private:
  PLMCfgEeSerialVar& m_series;
  PLMCfgInString m_revision;
  int m_sequence;
  std::vector<PLMCfgEeDicoObject*> m_associated;
};
