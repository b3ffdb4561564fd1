#pragma once
// Expression records of a binary expression (docs/binary-format.md):
// effectivity, change and filter expressions with their criteria trees, every
// engine object written as its position in the object table.
#include <cstddef>
#include <vector>

#include "ORXResult.h"
#include "PLMCfgBinaryFormat.h"
#include "PLMCfgBinaryFormatObjects.h"

class PLMCfgBioBufferOut;
class PLMCfgEeExpression;
class PLMCfgInObject;

namespace PLMCfgBinaryFormat {

// The container kind an expression is written under: Effectivity, Change or
// Filter; E_INVALIDARG for another object.
HRESULT KindOfExpression(const PLMCfgInObject& in_expression, Kind& out_kind);

// Appends the record of in_expression to out_record, adding the objects it
// uses to io_objects. E_INVALIDARG for an expression the format cannot hold
// (an object without GUID, a tree deeper than kMaxNodeDepth, an unknown node).
HRESULT EncodeExpression(const PLMCfgEeExpression& in_expression, ObjectTableWriter& io_objects,
                         PLMCfgBioBufferOut& out_record);

// Decodes one whole record (in_size bytes) of a container of kind in_kind into a
// new expression owned by the caller. E_FAIL for a malformed record, one of
// another kind than the container's, or bytes left over.
HRESULT DecodeExpression(const unsigned char* in_record, size_t in_size, Kind in_kind,
                         const std::vector<PLMCfgInObject*>& in_objects, PLMCfgEeExpression*& out_expression);

}  // namespace PLMCfgBinaryFormat
