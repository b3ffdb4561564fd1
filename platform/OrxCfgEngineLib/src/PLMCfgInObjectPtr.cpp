/*
 * Defines PLMCfgInObjectPtr as a type under PLMCfgInPtrHolder, with its clone support.
 */
#include "PLMCfgInObjectPtr.h"

#include <new>

PLMCFGIN_DEFINE_TYPE(PLMCfgInObjectPtr, PLMCfgInPtrHolder)
PLMCFGIN_DEFINE_CLONE(PLMCfgInObjectPtr)

PLMCfgInObjectPtr::~PLMCfgInObjectPtr() = default;
