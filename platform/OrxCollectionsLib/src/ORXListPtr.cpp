// The pointer list of the base object, compiled once here; ORXBaseUnknown
// stays incomplete, as the list never touches the objects.
#include "ORXListPtr.h"

template class ORXListPtr<ORXBaseUnknown>;
