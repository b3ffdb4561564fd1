#pragma once
// ORXIPLMClientCoreSpecializedEntity: the client-entity face of a modeler
// object. It hands out the object as a specialized entity of the modeler
// (e.g. the product state behind a session object) and lists the objects
// that use it.
#include "ORXBaseUnknown.h"
#include "ORXString.h"
#include "ORXUnicodeString.h"

class ORXSysSimpleHashTable;

// The entity kind of product states.
extern const char* const entity_Products;

// The key of the configuration modeler among the modelers of the client.
class ORXCfgModelerKey {
public:
  ORXCfgModelerKey() = delete;
  static const ORXUnicodeString& GetValue();
};

class ORXIPLMClientCoreSpecializedEntity : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXIPLMClientCoreSpecializedEntity, ORXBaseUnknown)
public:
  // The object as the entity of kind in_entityType of the modeler in_modelerKey,
  // asked for in_iid: S_OK with one reference. E_NOINTERFACE when it is no
  // such entity or does not answer in_iid; E_INVALIDARG for a null output.
  // The output is null on failure.
  virtual HRESULT GetSpecializedEntity(const ORXUnicodeString& in_modelerKey, const ORXString& in_entityType,
                                       const IID& in_iid, void** out_ppv) = 0;
  // Inserts into io_users every object that uses this one and answers
  // in_iid, each once and with one reference for the table's owner. S_OK;
  // S_FALSE when there is none.
  virtual HRESULT GetUsers(const IID& in_iid, ORXSysSimpleHashTable& io_users) = 0;
};
ORX_DEFINE_IID(ORXIPLMClientCoreSpecializedEntity)
