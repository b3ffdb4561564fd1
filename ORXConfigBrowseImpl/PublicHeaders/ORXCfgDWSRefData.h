#pragma once
// ORXCfgDWSRefData: one DWS reference (a name and an engine identifier), a
// value owned by its caller. It has no text form; an expression context
// carries it without printing it. All fields are public.
#include "ORXUnicodeString.h"
#include "PLMCfgInGuid.h"

class ORXCfgDWSRefData {
public:
  ORXCfgDWSRefData(const ORXUnicodeString& in_name, const PLMCfgInGuid& in_guid);
  ORXCfgDWSRefData(const ORXCfgDWSRefData& in_other);
  ORXCfgDWSRefData& operator=(const ORXCfgDWSRefData& in_other);  // copies both fields
  virtual ~ORXCfgDWSRefData();

  ORXUnicodeString m_name;
  PLMCfgInGuid m_guid;
};
