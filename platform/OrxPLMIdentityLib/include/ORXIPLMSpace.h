#pragma once
// ORXIPLMSpace: a resolution space, which finds the components loaded in the
// session. The modeler's session implements it; ORXPLMSpaceServices hands it out.
#include "ORXBaseUnknown.h"
#include "ORXListPtr.h"

class ORXIAdpPLMIdentificator;

class ORXIPLMSpace : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXIPLMSpace, ORXBaseUnknown)
public:
  // The component with the identificator's physical identifier, asked for
  // in_iid: S_OK with one reference for the caller; S_FALSE (null) when no
  // such component is loaded; E_NOINTERFACE (null) when it does not answer
  // in_iid; E_INVALIDARG for a null argument.
  virtual HRESULT SearchComponentInSession(const ORXIAdpPLMIdentificator* in_pIdentificator, const IID& in_iid,
                                           void** out_ppv) = 0;
  // Appends every loaded component that answers in_iid, in load order, each
  // with one reference for the caller. S_OK; S_FALSE when none answers.
  virtual HRESULT ListComponentsInSession(const IID& in_iid, ORXListPtrORXBaseUnknown& io_components) = 0;
};
ORX_DEFINE_IID(ORXIPLMSpace)
