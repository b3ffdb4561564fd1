#pragma once
// The object table of a binary expression: engine objects named by kind and
// GUID on write, found again in a data's lists or its context on read.
#include <cstdint>
#include <vector>

#include "ORXResult.h"
#include "PLMCfgBinaryFormat.h"
#include "PLMCfgInPointerTable.h"

class PLMCfgInObject;
class PLMCfgInObjectTypeClass;
class PLMCfgBinaryExprData;

namespace PLMCfgBinaryFormat {

// Collects the objects an expression uses, each once, numbered from 0 in
// order of first use.
class ObjectTableWriter {
public:
  // The position of in_object, added when new. E_INVALIDARG for an object of
  // no kind of the table, or without a valuated GUID.
  HRESULT IndexOf(const PLMCfgInObject& in_object, uint32_t& out_index);
  const std::vector<ObjectRef>& GetRefs() const { return m_refs; }

private:
  // Where an object of a class keeps the GUID written for it.
  enum class GuidHolder : uint8_t { kNone, kSerialModel, kTreeModel, kDicoObject };

  PLMCfgInPointerTable<uint32_t> m_index;
  std::vector<ObjectRef> m_refs;
  // The kind and GUID holder depend on the class alone: those of the class
  // last met, found again without walking the class chains.
  const PLMCfgInObjectTypeClass* m_lastType = nullptr;
  uint8_t m_lastKind = 0;
  GuidHolder m_lastHolder = GuidHolder::kNone;
};

// Resolves every entry of the table, in order, into out_objects. E_FAIL when
// an entry names an unknown kind, an object found nowhere, or an object of
// another class than its kind.
HRESULT ResolveObjects(const std::vector<ObjectRef>& in_refs, const PLMCfgBinaryExprData& in_data,
                       std::vector<PLMCfgInObject*>& out_objects);

}  // namespace PLMCfgBinaryFormat
