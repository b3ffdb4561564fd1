#pragma once
// PLMCfgEeSerialVar: a serial evolution series of one model: 12 product
// states and 14 manufacturing plans (revisions ordered by their sequence
// number), or 13 units (integers, no revisions). Made by
// PLMCfgEeModelDico::enableEvolutionSeries, owned by its model dictionary;
// it owns its revisions. Series variables have no GUID of their own.
#include <map>
#include <unordered_set>

#include "ORXResult.h"
#include "PLMCfgEeDicoObject.h"

class PLMCfgEeModelDico;
class PLMCfgEeSerialVarValue;

class PLMCfgEeSerialVar : public PLMCfgEeDicoObject {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeSerialVar)
public:
  enum SerialExternalType { SERIAL_PRODUCT_STATE = 12, SERIAL_UNIT = 13, SERIAL_MANUF_PLAN = 14 };

  PLMCfgEeSerialVar(PLMCfgEeModelDico& in_model, SerialExternalType in_type);
  ~PLMCfgEeSerialVar() override;

  SerialExternalType getType() const { return m_type; }
  PLMCfgEeModelDico& getModel() const { return m_model; }

  // Adds the revision at in_sequence (0 or more). S_OK with the new value in
  // *out_value; S_FALSE when this GUID is already the revision at in_sequence
  // (out: that value). E_INVALIDARG (out null) for the unit series, a negative
  // sequence number, a sequence number that holds another revision, or an
  // unvaluated GUID or one held by another object of the context.
  HRESULT addRevision(const PLMCfgInGuid& in_guid, const PLMCfgInString& in_name, const PLMCfgInString& in_revision,
                      int in_sequence, PLMCfgEeSerialVarValue** out_value = nullptr);
  PLMCfgEeSerialVarValue* getRevision(int in_sequence) const;  // null when none
  // The revisions in the order of their sequence numbers.
  const std::map<int, PLMCfgEeSerialVarValue*>& getRevisions() const { return m_revisions; }

protected:
  void GetOwnedObjects(std::vector<PLMCfgEeDicoObject*>& out_objects) const override;

private:
  PLMCfgEeModelDico& m_model;
  SerialExternalType m_type;
  std::map<int, PLMCfgEeSerialVarValue*> m_revisions;  // owned
  std::unordered_set<PLMCfgInGuid> m_guids;             // of m_revisions
};
