#pragma once
// PLMCfgEeExpression: the base of engine expressions (effectivity, change
// and filter expressions). Expressions are plain engine objects: their
// creator deletes them (or hands them to an owner that says so, such as
// PLMCfgEeEffectivity::setExpr or PLMCfgInMap::Put).
//
// An expression refers to the dictionary objects and named effectivities of
// the context it was built in and never owns or touches them; it must not be
// used once that context is gone, but may be destroyed after it.
#include "ORXResult.h"
#include "PLMCfgInObject.h"

class PLMCfgEeExpression : public PLMCfgInObject {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeExpression)
public:
  PLMCfgEeExpression(const PLMCfgEeExpression&) = delete;
  PLMCfgEeExpression& operator=(const PLMCfgEeExpression&) = delete;
  ~PLMCfgEeExpression() override;

  // A deep copy of the same class, owned by the caller.
  virtual PLMCfgEeExpression* clone() const = 0;

protected:
  PLMCfgEeExpression() = default;
};
