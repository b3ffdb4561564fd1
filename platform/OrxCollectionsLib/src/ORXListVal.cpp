// The platform's value lists, compiled once here for the element types it
// names, so that every member of each is built and exported.
#include "ORXListVal.h"

template class ORXListVal<ORXUnicodeString>;
template class ORXListVal<ORXBoolean>;
template class ORXListVal<int>;
template class ORXListVal<ORXBinary>;
