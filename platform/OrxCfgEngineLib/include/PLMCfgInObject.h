#pragma once
// PLMCfgInObject: the root of every engine object.
//
// Engine objects are not reference-counted: whoever creates one deletes it,
// unless a container or context documents that it takes the object over.
// Each class answers its run-time type with dType() (see
// PLMCfgInObjectTypeClass) and a readable text with toString(), used in traces.
#include "PLMCfgInObjectTypeClass.h"

class PLMCfgInString;

class PLMCfgInObject {
public:
  PLMCfgInObject() = default;
  PLMCfgInObject(const PLMCfgInObject&) = default;
  PLMCfgInObject& operator=(const PLMCfgInObject&) = default;
  virtual ~PLMCfgInObject();

  static PLMCfgInObjectTypeClass* sType();
  virtual PLMCfgInObjectTypeClass* dType() const;
  // A readable text of the object; by default the name of its type.
  virtual PLMCfgInString toString() const;

  static PLMCfgInObject* cast(PLMCfgInObject* in_object) { return in_object; }
  static const PLMCfgInObject* cast(const PLMCfgInObject* in_object) { return in_object; }
};

// The value base and the complete string type, so that toString() can be used
// wherever an engine object is (PLMCfgInObjectVal.h ends by including
// PLMCfgInString.h; every order of inclusion of the three headers works).
#include "PLMCfgInObjectVal.h"
