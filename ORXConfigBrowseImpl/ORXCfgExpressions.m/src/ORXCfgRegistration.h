#pragma once
// Load-time registrations of the library's classes with the object modeler and
// the engine, one table per class.
//
// A class's source file lists its interfaces once (main interface first) and
// registers the class from that table, after its name texts and trace channel:
//
//   ORX_CFG_INTERFACES(ORXCfgFilterExpression) = {
//       ORX_INTERFACE_ENTRY(ORXICfgFilterExpression, CreateBOAORXICfgFilterExpressionORXCfgFilterExpression),
//       ORX_INTERFACE_ENTRY(ORXICfgPrivateExpression, CreateTIEORXICfgPrivateExpressionORXCfgFilterExpression)};
//   ORX_CFG_REGISTER_CLASS(ORXCfgFilterExpression, ORXTypeOfClass_Implementation,
//                          ORXICfgFilterExpression, "ORXnull", nullptr)
//
// The class declares `static const ORXClassDescription& ClassDescription();`
// (ORXImplementation.h); the macro defines it. Its table holds constants only,
// so it is ready before any static initializer runs: a meta-object accessor
// called before the registration makes the meta class the same way, and a data
// extension names the further classes it extends (a null-ended array of class
// names) so that they are joined by name whether their own meta classes are
// made before or after it. No registration depends on link order.
//
// Late types (after the settings, last in the file):
//   ORX_CFG_LATE_TYPE(ORXCfgExpressionFactoryImpl)   // "ORXCfgExpressionFactoryImpl_LT"
//
// Engine-side types (after the registrations, before the settings), in place
// of PLMCFGIN_DEFINE_TYPE for a class declared with PLMCFGIN_DECLARE_TYPE:
//   ORX_CFG_ENGINE_TYPE(PLMCfgInAddRefPtrHolder, PLMCfgInObjectVal)
// The record is made by the first sType() or at load, whichever comes first,
// and the file's type owner deletes it at unload.
//
// Nothing here reports a failure: results of the registrations are not tested;
// a meta class that cannot be made is asked for again by the next use.
#include <iterator>
#include <new>

#include "ORXFillDictionary.h"
#include "ORXImplementation.h"
#include "ORXMetaClass.h"
#include "ORXObject.h"
#include "PLMCfgInObject.h"
#include "PLMCfgInObjectTypeClass.h"
#include "PLMCfgInObjectTypeOwner.h"

// The component that every meta class of the library names.
#define ORX_CFG_COMPONENT_NAME "ORXConfigBrowseImpl"

// The interface table of Class; follow with `= { ORX_INTERFACE_ENTRY(...), ... };`.
#define ORX_CFG_INTERFACES(Class) static const ORXInterfaceEntry CfgInterfaces_##Class[]

// The class table of Class (meta-class arguments and the interface table) and
// its load-time registration: the meta class, then one dictionary entry per
// interface in table order. FurtherExtended: null, or for a data extension a
// null-ended array of the names of the classes it extends after FourthName.
#define ORX_CFG_REGISTER_CLASS(Class, Kind, MainInterface, FourthName, FurtherExtended)              \
  static const ORXClassDescription CfgClassDescription_##Class = {                                  \
      #Class,                                                                                       \
      Kind,                                                                                         \
      &MainInterface::MetaObject,                                                                   \
      FourthName,                                                                                   \
      ORX_CFG_COMPONENT_NAME,                                                                       \
      sizeof(Class),                                                                                \
      CfgInterfaces_##Class,                                                                        \
      std::size(CfgInterfaces_##Class),                                                             \
      FurtherExtended};                                                                             \
  const ORXClassDescription& Class::ClassDescription() { return CfgClassDescription_##Class; }     \
  static const ORXClassRegistration CfgClassRegistration_##Class(CfgClassDescription_##Class);

// The late type "<Class>_LT": a creation function making a new ORXObject of
// that name (null when allocation fails), registered at load; the 8-bit result
// is kept in the file's late-type mark and not read.
#define ORX_CFG_LATE_TYPE(Class)                                                                    \
  static ORXObject* CfgCreateLateType_##Class() {                                                   \
    return new (std::nothrow) ORXObject(#Class "_LT", nullptr);                                     \
  }                                                                                                 \
  static const unsigned char CfgLateTypeMark_##Class =                                              \
      ORXFillDictionary::RegisterFunctionCreation(#Class "_LT", &CfgCreateLateType_##Class);

// The engine run-time type named "<Class>" with parent Parent::sType(), and the
// operations that PLMCFGIN_DECLARE_TYPE declares.
#define ORX_CFG_ENGINE_TYPE(Class, Parent)                                                          \
  static PLMCfgInObjectTypeClass* CfgEngineType_##Class = nullptr;                                  \
  PLMCfgInObjectTypeClass* Class::sType() {                                                         \
    return PLMCfgInObjectTypeOwner::Make(CfgEngineType_##Class, #Class, Parent::sType());           \
  }                                                                                                 \
  PLMCfgInObjectTypeClass* Class::dType() const { return sType(); }                                 \
  int Class::isObjectOfThisType(const PLMCfgInObject& in_object) {                                  \
    return PLMCfgInObjectTypeClass::isa(in_object.dType(), sType());                                \
  }                                                                                                 \
  static PLMCfgInObjectTypeOwner CfgEngineTypeOwner_##Class(CfgEngineType_##Class, #Class,          \
                                                            Parent::sType());
