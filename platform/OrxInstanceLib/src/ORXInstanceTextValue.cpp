/*
 * Describes the text value class to the object modeler through constant tables and creates its
 * instances.
 */
#include "ORXInstanceTextValue.h"

#include <new>

// Given null, this yields null, because the class inherits the default CreateItself().
ORX_DEFINE_CREATE_BOA(ORXIValue, ORXInstanceTextValue)

namespace {
const ORXInterfaceEntry s_interfaces[] = {ORX_INTERFACE_ENTRY(ORXIValue, CreateBOAORXIValueORXInstanceTextValue)};
// The 1 is the row count of s_interfaces; keep them in step.
const ORXClassDescription s_class = {"ORXInstanceTextValue", ORXTypeOfClass_Implementation, &ORXIValue::MetaObject,
                                     "ORXnull", "OrxInstanceLib", sizeof(ORXInstanceTextValue), s_interfaces, 1,
                                     nullptr};
}  // namespace

const ORXClassDescription& ORXInstanceTextValue::ClassDescription() { return s_class; }

ORXIValue* ORXInstanceTextValue::Create(const ORXUnicodeString& in_text) {
  return new (std::nothrow) ORXInstanceTextValue(in_text);
}
