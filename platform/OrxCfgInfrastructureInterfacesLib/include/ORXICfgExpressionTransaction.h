#pragma once
// ORXICfgExpressionTransaction: marks an object as an expression
// transaction (a modeler-to-engine context or an XML dictionary); it has no
// operation of its own.
#include "ORXBaseUnknown.h"

class ORXICfgExpressionTransaction : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgExpressionTransaction, ORXBaseUnknown)
};
ORX_DEFINE_IID(ORXICfgExpressionTransaction)
