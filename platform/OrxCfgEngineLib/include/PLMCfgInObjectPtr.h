#pragma once
// PLMCfgInObjectPtr: a pointer holder on an engine object, so that engine
// objects can be keys and values of value containers by their address.
// The object is not owned: destroying the holder leaves it alone.
#include "PLMCfgInPtrHolder.h"

class PLMCfgInObjectPtr : public PLMCfgInPtrHolder {
  PLMCFGIN_DECLARE_TYPE(PLMCfgInObjectPtr)
public:
  explicit PLMCfgInObjectPtr(PLMCfgInObject* in_object = nullptr) : PLMCfgInPtrHolder(in_object) {}
  explicit PLMCfgInObjectPtr(const PLMCfgInObject* in_object)
      : PLMCfgInPtrHolder(const_cast<PLMCfgInObject*>(in_object)) {}
  PLMCfgInObjectPtr(const PLMCfgInObjectPtr&) = default;
  PLMCfgInObjectPtr& operator=(const PLMCfgInObjectPtr&) = default;
  ~PLMCfgInObjectPtr() override;

  PLMCfgInObject* getObject() const { return static_cast<PLMCfgInObject*>(m_pointer); }
  void setObject(PLMCfgInObject* in_object) { m_pointer = in_object; }

  PLMCfgInObjectVal& clone(char* in_place) const override;
};
