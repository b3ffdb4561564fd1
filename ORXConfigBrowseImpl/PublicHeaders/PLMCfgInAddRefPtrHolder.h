#pragma once
// PLMCfgInAddRefPtrHolder: an engine value that holds one modeler object's
// IUnknown with one reference, so that engine containers can key and store
// modeler objects. Equality and hash depend on the pointer value alone: pass
// the object's identity IUnknown (ORXCfgBasicInfraServices::GetIUnknownPtr)
// when every interface pointer of one object must give equal holders; the
// holder does not normalise what it is given.
//
// Ownership: while its pointer is not null the holder owns exactly one
// reference on it. Construction, copy, assignment and clone take one;
// destruction gives it back; assignment gives back the one held before.
//   PLMCfgInAddRefPtrHolder key(pIdentity);            // +1 on pIdentity
//   PLMCfgInObjectVal& copy = key.clone(nullptr);      // +1; the caller deletes &copy
// No operation fails or writes a trace.
#include "ORXBaseUnknown.h"
#include "PLMCfgInObjectVal.h"

class PLMCfgInAddRefPtrHolder : public PLMCfgInObjectVal {
  PLMCFGIN_DECLARE_TYPE(PLMCfgInAddRefPtrHolder)
public:
  // Takes a reference on in_pObject when it is not null.
  explicit PLMCfgInAddRefPtrHolder(IUnknown* in_pObject);
  PLMCfgInAddRefPtrHolder(const PLMCfgInAddRefPtrHolder& in_other);
  // Takes the new reference before it gives back the old one, so that
  // assigning a holder to itself leaves the count unchanged.
  PLMCfgInAddRefPtrHolder& operator=(const PLMCfgInAddRefPtrHolder& in_other);
  ~PLMCfgInAddRefPtrHolder() override;

  // The held object (borrowed), possibly null.
  IUnknown* GetIUnknown() const { return m_pUnknown; }

  // The PLM identifier text of the held object; empty when there is no
  // object, it answers no base interface or it has no identifier.
  PLMCfgInString toString() const override;
  // BinHashFunc of the 8 bytes of the pointer value.
  unsigned int hash() const override;
  // 1 for a holder of the same pointer (two null pointers included); 0 for
  // another pointer or any other engine type.
  unsigned char equals(const PLMCfgInObjectVal& in_other) const override;
  // A copy with its own reference, in the storage at in_place or, when it is
  // null, on the heap; the owner of the storage or of the new holder destroys it.
  PLMCfgInObjectVal& clone(char* in_place) const override;

private:
  IUnknown* m_pUnknown;  // one reference while not null
};
