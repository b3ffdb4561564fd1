/*
 * Builds identifier values, turns them into text and wraps them as reference-counted
 * identificators. The constructor stores a logical identifier only when it differs from the
 * physical one, and ToString relies on that. GetAdpIdentificatorFromPLMID copies the value into a
 * new object, which therefore does not depend on the identifier it came from.
 */
#include "ORXPLMID.h"

#include <new>

#include "ORXIAdpPLMIdentificator.h"
#include "ORXImplementation.h"

const ORXPLMID ORXPLMID_Null;

// Equal identifiers are reduced to an empty m_logical: ("plm:car", "plm:car") is stored exactly
// like ("plm:car").
ORXPLMID::ORXPLMID(const ORXUnicodeString& in_physicalId, const ORXUnicodeString& in_logicalId)
    : m_physical(in_physicalId), m_logical(in_logicalId == in_physicalId ? ORXUnicodeString() : in_logicalId) {}

ORXUnicodeString ORXPLMID::ToString(int in_mode) const {
  // An empty m_logical means there is nothing different to append. With mode 1, ("plm:car/Color",
  // "plm:Color") gives "plm:car/Color|plm:Color", while "plm:car" stays as it is.
  if (in_mode == 0 || m_logical.IsEmpty()) return m_physical;
  return m_physical + "|" + m_logical;
}

namespace {

// The identificator handed out for an identifier: it only carries it.
class ORXAdpPLMIdentificator : public ORXImplementationBase<ORXAdpPLMIdentificator, ORXIAdpPLMIdentificator> {
public:
  explicit ORXAdpPLMIdentificator(const ORXPLMID& in_id) : m_id(in_id) {}
  static const ORXClassDescription& ClassDescription();
  HRESULT GetPLMID(ORXPLMID& out_id) const override {
    out_id = m_id;
    return S_OK;
  }

private:
  const ORXPLMID m_id;
};

ORX_DEFINE_CREATE_BOA(ORXIAdpPLMIdentificator, ORXAdpPLMIdentificator)
const ORXInterfaceEntry s_identificatorInterfaces[] = {
    ORX_INTERFACE_ENTRY(ORXIAdpPLMIdentificator, CreateBOAORXIAdpPLMIdentificatorORXAdpPLMIdentificator)};
const ORXClassDescription s_identificatorClass = {
    "ORXAdpPLMIdentificator", ORXTypeOfClass_Implementation, &ORXIAdpPLMIdentificator::MetaObject, "ORXnull",
    "OrxPLMIdentityLib", sizeof(ORXAdpPLMIdentificator), s_identificatorInterfaces, 1, nullptr};

const ORXClassDescription& ORXAdpPLMIdentificator::ClassDescription() { return s_identificatorClass; }

}  // namespace

HRESULT ORXPLMID::GetAdpIdentificatorFromPLMID(ORXIAdpPLMIdentificator*& out_pIdentificator) const {
  out_pIdentificator = nullptr;
  if (IsNull()) return E_FAIL;
  ORXAdpPLMIdentificator* p = new (std::nothrow) ORXAdpPLMIdentificator(*this);
  if (!p) return E_OUTOFMEMORY;
  out_pIdentificator = p;
  return S_OK;
}
