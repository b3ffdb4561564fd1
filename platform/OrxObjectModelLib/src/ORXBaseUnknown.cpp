/*
 * Makes meta classes for interfaces from their IIDs and answers class-name questions about an
 * object through its GetMetaObject.
 */
#include "ORXBaseUnknown.h"

#include "ORXMetaClass.h"

ORXMetaClass* ORXInterfaceMetaObject(const IID& in_iid) {
  // The parent must be made first: fct_RetrieveMetaObject fixes it on the first call for a name
  // and ignores it afterwards.
  ORXMetaClass* pParent = in_iid.m_pParent ? ORXInterfaceMetaObject(*in_iid.m_pParent) : nullptr;
  return fct_RetrieveMetaObject(in_iid.m_name, ORXTypeOfClass_Interface, pParent, "", "", 0);
}

const char* ORXBaseUnknown::ClassName() const {
  ORXMetaClass* pMeta = GetMetaObject();
  return pMeta ? pMeta->GetClassName() : "";
}

bool ORXBaseUnknown::IsA(const char* in_className) const {
  ORXMetaClass* pMeta = GetMetaObject();
  return pMeta && in_className && std::strcmp(pMeta->GetClassName(), in_className) == 0;
}

bool ORXBaseUnknown::IsAKindOf(const char* in_name) const {
  ORXMetaClass* pMeta = GetMetaObject();
  return pMeta && pMeta->IsKindOf(in_name);
}
