/*
 * Keeps one diversity domain value and hands it back on request, as a data extension of the class
 * named in the description. The static tables tie the interface to its creation function and to
 * the extended class. Registering them at load is what makes the extension reachable from an
 * object of that class.
 */
#include "ORXICfgOperationInputDomain.h"

#include <new>

const char* const ORXCfgOperationInputDomain::ExtendedClassName = "ORXCfgEffectivityExpression";

ORX_DEFINE_CREATE_BOA(ORXICfgOperationInputDomain, ORXCfgOperationInputDomain)

namespace {
const ORXInterfaceEntry s_interfaces[] = {
    ORX_INTERFACE_ENTRY(ORXICfgOperationInputDomain, CreateBOAORXICfgOperationInputDomainORXCfgOperationInputDomain)};
// The count after s_interfaces must match the number of entries in that table.
const ORXClassDescription s_class = {"ORXCfgOperationInputDomain", ORXTypeOfClass_DataExtension,
                                     &ORXICfgOperationInputDomain::MetaObject, "ORXCfgEffectivityExpression",
                                     "OrxCfgInfrastructureInterfacesLib", sizeof(ORXCfgOperationInputDomain),
                                     s_interfaces, 1, nullptr};
// At load: every object of the extended class answers the interface.
const ORXClassRegistration s_registration(s_class);
}  // namespace

const ORXClassDescription& ORXCfgOperationInputDomain::ClassDescription() { return s_class; }

ORXBaseUnknown* ORXCfgOperationInputDomain::CreateItself() { return new (std::nothrow) ORXCfgOperationInputDomain; }

HRESULT ORXCfgOperationInputDomain::GetDomain(ORXCfgDiversityDomain& out_domain) const {
  out_domain = m_domain;
  return S_OK;
}

HRESULT ORXCfgOperationInputDomain::SetDomain(const ORXCfgDiversityDomain& in_domain) {
  m_domain = in_domain;
  return S_OK;
}
