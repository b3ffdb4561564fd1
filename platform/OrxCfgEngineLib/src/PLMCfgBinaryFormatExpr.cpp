/*
 * Turns one expression into a record of bytes and back. EncodeExpression writes a class byte and
 * then the fields through Encoder, which replaces each object by its index in a table shared by
 * the records of a container; DecodeExpression reads them through Decoder, which looks the indexes
 * up among objects already resolved. Criteria trees become nested records of kind, payload length
 * and payload. The order of the writes is the format itself, so a change on one side needs the
 * same change on the other. Decoding insists that the record and each node payload are consumed
 * exactly.
 */
#include "PLMCfgBinaryFormatExpr.h"

#include <memory>
#include <vector>

#include "PLMCfgBioBuffer.h"
#include "PLMCfgBioBufferOut.h"
#include "PLMCfgEeChangeExpression.h"
#include "PLMCfgEeConfig.h"
#include "PLMCfgEeEffectivity.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgEeExpressionOperation.h"
#include "PLMCfgEeFilterExpression.h"
#include "PLMCfgEeMilestone.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeNode.h"
#include "PLMCfgEePredefEff.h"
#include "PLMCfgEeSerialVar.h"
#include "PLMCfgEeSerialVarValue.h"
#include "PLMCfgEeTreeSeriesElement.h"
#include "PLMCfgInList.h"
#include "PLMCfgReturnIfFailed.h"

namespace PLMCfgBinaryFormat {

namespace {

// Expression classes of a record.
enum RecordClass : uint8_t { kRecordEffectivity = 1, kRecordChange = 2, kRecordFilter = 3 };

// Node kinds on the wire (the engine's PLMCfgEeNode::Kind numbers, fixed here
// so that the format does not move with the enumeration).
enum WireNode : uint8_t {
  // Encoder::Node writes the engine's own kind number and Decoder compares against these values,
  // so the two numberings have to agree.
  kWireTrue = 0, kWireFalse = 1, kWireAnd = 2, kWireOr = 3, kWireNot = 4, kWireOption = 5, kWireSerialRange = 6,
  kWireTreeRange = 7, kWireDateRange = 8, kWireMilestoneRange = 9, kWireNamedEff = 10
};

// Bound forms of a serial range.
enum SerialForm : uint8_t { kSerialUnits = 0, kSerialRevisions = 1 };

// ----------------------------------------------------------------- writing

class Encoder {
public:
  Encoder(ObjectTableWriter& io_objects, PLMCfgBioBufferOut& out) : m_objects(io_objects), m_out(out) {}

  // An index has a meaning only in the table that issued it, so the same table must serve all
  // records of one container. A null object is refused, since no index stands for "none"; optional
  // objects are preceded by a flag instead.
  HRESULT Object(const PLMCfgInObject* in_object) {
    if (!in_object) return E_INVALIDARG;
    uint32_t index = 0;
    RETURN_IF_FAILED(m_objects.IndexOf(*in_object, index));
    return m_out.WriteUInt32(index);
  }

  HRESULT Flag(bool in_value) { return m_out.WriteUInt8(in_value ? 1 : 0); }

  // The root has depth 0, so the deepest node allowed is at kMaxNodeDepth - 1. Decoder::Node
  // applies the same limit, and a tree accepted here is not refused there for its depth.
  HRESULT Node(const PLMCfgEeNode& in_node, unsigned in_depth) {
    if (in_depth >= kMaxNodeDepth) return E_INVALIDARG;
    RETURN_IF_FAILED(m_out.WriteUInt8(static_cast<uint8_t>(in_node.getKind())));
    const size_t lengthAt = m_out.GetSize();
    // The length is unknown until the payload is written, so a zero holds its place and is patched
    // afterwards. For an option node at offset 0, lengthAt is 1 and the size ends at 9, giving 9 -
    // 1 - 4 = 4, the one object index.
    RETURN_IF_FAILED(m_out.WriteUInt32(0));
    RETURN_IF_FAILED(Payload(in_node, in_depth));
    const size_t length = m_out.GetSize() - lengthAt - 4;
    if (length > 0xFFFFFFFFu) return E_INVALIDARG;
    return m_out.PatchUInt32(lengthAt, static_cast<uint32_t>(length));
  }

  // Writes a flag and the global criteria if there is one, then a count and, for each model, its
  // index and its criteria. A missing global criteria stays missing after reading, while missing
  // criteria of a model come back as an explicit TRUE.
  HRESULT MultiModel(const PLMCfgEeMultiModelExpression& in_expr) {
    PLMCfgEeNodeRef global;
    in_expr.getGlobalCriteria(global);
    RETURN_IF_FAILED(Flag(!global.IsNull()));
    if (global) RETURN_IF_FAILED(Node(*global, 0));
    const auto& models = in_expr.getAllModelCriteria();
    RETURN_IF_FAILED(m_out.WriteUInt32(static_cast<uint32_t>(models.size())));
    for (const auto* criteria : models) {
      // The count is already written, so an incomplete entry cannot be skipped without making that
      // count wrong; the encoding fails instead.
      if (!criteria || !criteria->getModel()) return E_INVALIDARG;
      RETURN_IF_FAILED(Object(criteria->getModel()));
      if (criteria->getCriteria().IsNull()) {
        RETURN_IF_FAILED(Node(PLMCfgEeTrue(), 0));  // criteria cleared by a caller mean TRUE
      } else {
        RETURN_IF_FAILED(Node(*criteria->getCriteria(), 0));
      }
    }
    return S_OK;
  }

private:
  // A range bounded by objects (tree elements, milestones): from, the
  // upper-bound flag, to when bounded.
  template <typename RangeNode>
  HRESULT ObjectRange(const RangeNode& in_range) {
    // The flag decides whether an upper object follows, not the pointer: a range that claims an
    // upper bound but has a null one fails in Object.
    RETURN_IF_FAILED(Object(in_range.getFrom()));
    RETURN_IF_FAILED(Flag(in_range.hasUpperBound()));
    if (in_range.hasUpperBound()) RETURN_IF_FAILED(Object(in_range.getTo()));
    return S_OK;
  }

  // Writes what follows the kind and length of a node. The kind byte is out before this runs, so a
  // failure leaves a broken record behind and the caller must discard the buffer.
  HRESULT Payload(const PLMCfgEeNode& in_node, unsigned in_depth) {
    switch (in_node.getKind()) {
      case PLMCfgEeNode::NODE_TRUE:
      case PLMCfgEeNode::NODE_FALSE:
        return S_OK;
      case PLMCfgEeNode::NODE_AND:
      case PLMCfgEeNode::NODE_OR: {
        // A connective without children is allowed and has a payload of 4 bytes, the count 0.
        const int count = in_node.getChildCount();
        RETURN_IF_FAILED(m_out.WriteUInt32(static_cast<uint32_t>(count)));
        for (int i = 0; i < count; ++i) {
          const PLMCfgEeNode* child = in_node.getChild(i);
          if (!child) return E_INVALIDARG;
          RETURN_IF_FAILED(Node(*child, in_depth + 1));
        }
        return S_OK;
      }
      // No count is written for a NOT: its payload is exactly the record of its one child.
      case PLMCfgEeNode::NODE_NOT: {
        const PLMCfgEeNode* child = in_node.getChild(0);
        if (!child) return E_INVALIDARG;
        return Node(*child, in_depth + 1);
      }
      case PLMCfgEeNode::NODE_OPTION:
        return Object(static_cast<const PLMCfgEeOptionNode&>(in_node).getOption());
      case PLMCfgEeNode::NODE_SERIAL_RANGE: {
        const auto& range = static_cast<const PLMCfgEeSerialRangeNode&>(in_node);
        RETURN_IF_FAILED(Object(range.getSeries()));
        // A from-revision selects the revision form. The form byte is required because a revision
        // index and a unit number both take 4 bytes, so the reader could not tell them apart
        // otherwise.
        const bool revisions = range.getFromRevision() != nullptr;
        RETURN_IF_FAILED(m_out.WriteUInt8(revisions ? kSerialRevisions : kSerialUnits));
        RETURN_IF_FAILED(Flag(range.hasUpperBound()));
        if (revisions) {
          RETURN_IF_FAILED(Object(range.getFromRevision()));
          if (range.hasUpperBound()) RETURN_IF_FAILED(Object(range.getToRevision()));
          return S_OK;
        }
        RETURN_IF_FAILED(m_out.WriteInt32(range.getFrom()));
        if (range.hasUpperBound()) RETURN_IF_FAILED(m_out.WriteInt32(range.getTo()));
        return S_OK;
      }
      case PLMCfgEeNode::NODE_TREE_RANGE:
        return ObjectRange(static_cast<const PLMCfgEeTreeRangeNode&>(in_node));
      case PLMCfgEeNode::NODE_DATE_RANGE: {
        const auto& range = static_cast<const PLMCfgEeDateRangeNode&>(in_node);
        // Bounds are whole seconds in 64 bits. The payload takes 10 bytes when open-ended without
        // a model (8 + 1 + 1) and 22 when bounded with one (8 + 1 + 8 + 1 + 4).
        RETURN_IF_FAILED(m_out.WriteInt64(range.getFrom().getSeconds()));
        RETURN_IF_FAILED(Flag(range.hasUpperBound()));
        if (range.hasUpperBound()) RETURN_IF_FAILED(m_out.WriteInt64(range.getTo().getSeconds()));
        RETURN_IF_FAILED(Flag(range.getModel() != nullptr));
        if (range.getModel()) RETURN_IF_FAILED(Object(range.getModel()));
        return S_OK;
      }
      case PLMCfgEeNode::NODE_MILESTONE_RANGE:
        return ObjectRange(static_cast<const PLMCfgEeMilestoneRangeNode&>(in_node));
      case PLMCfgEeNode::NODE_NAMED_EFF:
        return Object(static_cast<const PLMCfgEeNamedEffNode&>(in_node).getEffectivity());
    }
    return E_INVALIDARG;
  }

  ObjectTableWriter& m_objects;
  PLMCfgBioBufferOut& m_out;
};

// ----------------------------------------------------------------- reading

class Decoder {
public:
  Decoder(const std::vector<PLMCfgInObject*>& in_objects) : m_objects(in_objects) {}

  template <typename T>
  HRESULT Object(PLMCfgBioBuffer& in, T*& out_object) {
    uint32_t index = 0;
    // Valid indexes run from 0 to size - 1, so index 3 in a table of three objects fails.
    if (FAILED(in.ReadUInt32(index)) || index >= m_objects.size()) return E_FAIL;
    // The cast checks the class, so an index that leads to, say, a milestone where a model is
    // expected is refused and not misread.
    T* object = T::cast(m_objects[index]);
    if (!object) return E_FAIL;
    out_object = object;
    return S_OK;
  }

  static HRESULT Flag(PLMCfgBioBuffer& in, bool& out_value) {
    uint8_t v = 0;
    // Bytes other than 0 and 1 are refused, so each flag has a single valid encoding.
    if (FAILED(in.ReadUInt8(v)) || v > 1) return E_FAIL;
    out_value = v == 1;
    return S_OK;
  }

  // One node record and the records nested in it; each payload must be
  // consumed exactly. Connectives wait on a stack of their own until their
  // children are read, so the depth of the tree never becomes the depth of
  // the call stack.
  HRESULT Node(PLMCfgBioBuffer& in, PLMCfgEeNodeRef& out_node) {
    // For AND(TRUE, NOT(FALSE)), AND opens with 2 children left and TRUE lowers that to 1. NOT
    // then opens with 1 left, FALSE brings it to 0 and closes it. The finished NOT goes to AND,
    // which reaches 0 and closes too; the stack is empty and AND is the result.
    std::vector<Connective> open;
    open.reserve(8);
    for (;;) {
      // The number of open connectives is the depth of the node about to be read, so this is the
      // same limit as in Encoder::Node.
      if (open.size() >= kMaxNodeDepth) return E_FAIL;
      // Every payload is read where it lies, within the payload of the
      // connective it belongs to: a record that goes past its end, or a
      // payload read past its end or short of it, fails as a read through a
      // view of its own would.
      const size_t limit = open.empty() ? in.GetSize() : open.back().end;
      uint8_t kind = 0;
      uint32_t length = 0;
      // The position is compared with the limit before the subtraction, which would wrap around if
      // the reads had gone past it.
      if (FAILED(in.ReadUInt8(kind)) || FAILED(in.ReadUInt32(length)) || in.GetPosition() > limit ||
          length > limit - in.GetPosition())
        return E_FAIL;
      const size_t end = in.GetPosition() + length;
      PLMCfgEeNodeRef node;
      if (kind == kWireAnd || kind == kWireOr || kind == kWireNot) {
        uint32_t count = 1;
        // The smallest child record has 5 bytes, a kind and a length, so the count is bounded
        // before memory is reserved for it. A payload of 14 bytes leaves 10 after the count and
        // allows at most 2 children. Requiring length 4 first keeps the subtraction from wrapping.
        if (kind != kWireNot && (length < 4 || FAILED(in.ReadUInt32(count)) || count > (end - in.GetPosition()) / 5))
          return E_FAIL;
        open.push_back({end, kind, count, {}});
        open.back().children.reserve(count);
        if (count > 0) continue;  // read its first child
        RETURN_IF_FAILED(Close(in, open, node));
      } else {
        RETURN_IF_FAILED(Leaf(kind, in, node));
        // A leaf must end exactly where its length said: a TRUE declared with a payload of 1 byte
        // is refused.
        if (in.GetPosition() != end || node.IsNull()) return E_FAIL;
      }
      // Hand the node to its connective, closing each one it completes.
      for (;;) {
        if (open.empty()) {
          out_node = node;
          return S_OK;
        }
        // Close removes this element and ends the reference, so the next turn fetches the parent
        // again. The loop is needed because a finished connective may itself be the last child of
        // the one around it.
        Connective& parent = open.back();
        parent.children.push_back(std::move(node));
        if (--parent.left > 0) break;
        RETURN_IF_FAILED(Close(in, open, node));
      }
    }
  }

  // Fills io_expr as it reads, so after a failure the expression is partly filled and has to be
  // thrown away, as DecodeExpression does.
  HRESULT MultiModel(PLMCfgBioBuffer& in, PLMCfgEeMultiModelExpression& io_expr) {
    bool hasGlobal = false;
    RETURN_IF_FAILED(Flag(in, hasGlobal));
    if (hasGlobal) {
      PLMCfgEeNodeRef global;
      RETURN_IF_FAILED(Node(in, global));
      if (FAILED(io_expr.setGlobalCriteria(global))) return E_FAIL;
    }
    uint32_t count = 0;
    if (FAILED(in.ReadUInt32(count))) return E_FAIL;
    // Each record takes at least 4 + 5 bytes: no allocation driven by a bad count.
    if (count > in.GetRemaining() / 9) return E_FAIL;
    for (uint32_t i = 0; i < count; ++i) {
      PLMCfgEeModelDico* model = nullptr;
      PLMCfgEeNodeRef criteria;
      RETURN_IF_FAILED(Object(in, model));
      RETURN_IF_FAILED(Node(in, criteria));
      // A model given twice would silently replace its criteria: refuse it.
      if (io_expr.hasModelCriteria(*model)) return E_FAIL;
      if (FAILED(io_expr.setModelCriteria(*model, criteria))) return E_FAIL;
    }
    return S_OK;
  }

private:
  // A range bounded by two objects of class T, rebuilt with RangeNode::Make
  // and its checks.
  template <typename T, typename RangeNode>
  HRESULT ObjectRange(PLMCfgBioBuffer& in, PLMCfgEeNodeRef& out_node) {
    T* from = nullptr;
    // Stays null without an upper bound, which is how Make is told that the range is open.
    T* to = nullptr;
    bool hasUpper = false;
    RETURN_IF_FAILED(Object(in, from));
    RETURN_IF_FAILED(Flag(in, hasUpper));
    if (hasUpper) RETURN_IF_FAILED(Object(in, to));
    // Whatever code Make fails with, the caller gets E_FAIL, the answer for malformed bytes.
    return FAILED(RangeNode::Make(*from, to, out_node)) ? E_FAIL : S_OK;
  }

  // A connective being read: where its payload ends, the children still to
  // read and those read.
  struct Connective {
    // An absolute position in the buffer, not a length, so it can be compared with GetPosition
    // directly.
    size_t end;
    uint8_t kind;
    // Counts down as children arrive; the connective is closed when it reaches 0.
    uint32_t left;
    std::vector<PLMCfgEeNodeRef> children;
  };

  // Makes the innermost open connective from its children and closes it.
  static HRESULT Close(const PLMCfgBioBuffer& in, std::vector<Connective>& io_open, PLMCfgEeNodeRef& out_node) {
    Connective& c = io_open.back();
    // All children are read by now, so bytes left before the end, or children that ran past it,
    // show up here.
    if (in.GetPosition() != c.end) return E_FAIL;
    if (c.kind == kWireNot) {
      // There is a first child for certain: a NOT opens with a count of 1 and is closed when that
      // child has arrived.
      out_node = PLMCfgEeNodeRef(new PLMCfgEeNot(c.children.front()));
    } else if (c.kind == kWireAnd) {
      PLMCfgEeAnd* pAnd = new PLMCfgEeAnd();
      // The node gets its owner before addChildren runs, so a failure there does not leave it
      // without one.
      out_node = PLMCfgEeNodeRef(pAnd);
      if (FAILED(pAnd->addChildren(std::move(c.children)))) return E_FAIL;
    } else {
      PLMCfgEeOr* pOr = new PLMCfgEeOr();
      out_node = PLMCfgEeNodeRef(pOr);
      if (FAILED(pOr->addChildren(std::move(c.children)))) return E_FAIL;
    }
    // Must come last, because c refers to the element removed here and its children are still
    // needed above.
    io_open.pop_back();
    return S_OK;
  }

  // The payload of a node that has no children.
  HRESULT Leaf(uint8_t in_kind, PLMCfgBioBuffer& in, PLMCfgEeNodeRef& out_node) {
    switch (in_kind) {
      case kWireTrue:
        out_node = PLMCfgEeNodeRef(new PLMCfgEeTrue());
        return S_OK;
      case kWireFalse:
        out_node = PLMCfgEeNodeRef(new PLMCfgEeFalse());
        return S_OK;
      case kWireOption: {
        PLMCfgEeDicoObject* option = nullptr;
        RETURN_IF_FAILED(Object(in, option));
        return FAILED(PLMCfgEeOptionNode::Make(*option, out_node)) ? E_FAIL : S_OK;
      }
      case kWireSerialRange: {
        PLMCfgEeSerialVar* series = nullptr;
        uint8_t form = 0;
        bool hasUpper = false;
        RETURN_IF_FAILED(Object(in, series));
        if (FAILED(in.ReadUInt8(form))) return E_FAIL;
        RETURN_IF_FAILED(Flag(in, hasUpper));
        if (form == kSerialRevisions) {
          PLMCfgEeSerialVarValue* from = nullptr;
          PLMCfgEeSerialVarValue* to = nullptr;
          RETURN_IF_FAILED(Object(in, from));
          if (hasUpper) RETURN_IF_FAILED(Object(in, to));
          // MakeRevisionRange is given the revisions alone, so the series stored beside them would
          // otherwise go unchecked. Bytes naming one series and a revision of another are refused.
          if (&from->getSeries() != series) return E_FAIL;
          return FAILED(PLMCfgEeSerialRangeNode::MakeRevisionRange(*from, to, out_node)) ? E_FAIL : S_OK;
        }
        if (form != kSerialUnits) return E_FAIL;
        int32_t from = 0, to = 0;
        if (FAILED(in.ReadInt32(from))) return E_FAIL;
        if (hasUpper && FAILED(in.ReadInt32(to))) return E_FAIL;
        // An open range has no upper value in the bytes. For a range from unit 10 onwards, Make
        // receives 10 and 10 with hasUpper false, not a leftover 0 that would lie below the start.
        if (!hasUpper) to = from;
        return FAILED(PLMCfgEeSerialRangeNode::MakeUnitRange(*series, from, to, hasUpper, out_node)) ? E_FAIL : S_OK;
      }
      case kWireTreeRange:
        return ObjectRange<PLMCfgEeTreeSeriesElement, PLMCfgEeTreeRangeNode>(in, out_node);
      case kWireDateRange: {
        int64_t from = 0, to = 0;
        bool hasUpper = false, hasModel = false;
        PLMCfgEeModelDico* model = nullptr;
        if (FAILED(in.ReadInt64(from))) return E_FAIL;
        RETURN_IF_FAILED(Flag(in, hasUpper));
        if (hasUpper && FAILED(in.ReadInt64(to))) return E_FAIL;
        RETURN_IF_FAILED(Flag(in, hasModel));
        if (hasModel) RETURN_IF_FAILED(Object(in, model));
        const PLMCfgInDate fromDate(from), toDate(to);
        // toDate holds second 0 when no upper bound was read, so it is passed only if hasUpper is
        // set.
        return FAILED(PLMCfgEeDateRangeNode::Make(fromDate, hasUpper ? &toDate : nullptr, model, out_node)) ? E_FAIL
                                                                                                          : S_OK;
      }
      case kWireMilestoneRange:
        return ObjectRange<PLMCfgEeMilestone, PLMCfgEeMilestoneRangeNode>(in, out_node);
      case kWireNamedEff: {
        PLMCfgEeEffectivity* eff = nullptr;
        RETURN_IF_FAILED(Object(in, eff));
        out_node = PLMCfgEeNodeRef(new PLMCfgEeNamedEffNode(*eff));
        return S_OK;
      }
      default:
        return E_FAIL;
    }
  }

  const std::vector<PLMCfgInObject*>& m_objects;
};

}  // namespace

// Chooses among the plain kinds only. The coexistence kinds are accepted by DecodeExpression but
// do not come out of this function.
HRESULT KindOfExpression(const PLMCfgInObject& in_expression, Kind& out_kind) {
  if (PLMCfgEeEffectivityExpression::cast(&in_expression)) {
    out_kind = Kind::Effectivity;
  } else if (PLMCfgEeChangeExpression::cast(&in_expression)) {
    out_kind = Kind::Change;
  } else if (PLMCfgEeFilterExpression::cast(&in_expression)) {
    out_kind = Kind::Filter;
  } else {
    return E_INVALIDARG;
  }
  return S_OK;
}

// A failure may come after part of the record is written, so out_record must then be dropped.
// PLMCfgBinaryExprParser::Write gives each expression a fresh buffer and abandons them all on
// failure.
HRESULT EncodeExpression(const PLMCfgEeExpression& in_expression, ObjectTableWriter& io_objects,
                         PLMCfgBioBufferOut& out_record) {
  Encoder enc(io_objects, out_record);
  if (const auto* eff = PLMCfgEeEffectivityExpression::cast(&in_expression)) {
    RETURN_IF_FAILED(out_record.WriteUInt8(kRecordEffectivity));
    if (!PLMCfgEe_IsDiversityDomain(eff->m_domain)) return E_INVALIDARG;
    RETURN_IF_FAILED(out_record.WriteInt32(eff->m_domain));
    RETURN_IF_FAILED(enc.MultiModel(*eff));
    const PLMCfgInList* stack = eff->getOperationStack();
    // A null stack and an empty one are both written as flag 0, so the difference between them is
    // not kept. The decoder refuses flag 1 with a count of 0.
    const bool hasStack = stack && !stack->IsEmpty();
    RETURN_IF_FAILED(enc.Flag(hasStack));
    if (!hasStack) return S_OK;
    RETURN_IF_FAILED(out_record.WriteUInt32(static_cast<uint32_t>(stack->GetLength())));
    for (PLMCfgInObject* object : *stack) {
      const auto* op = PLMCfgEeExpressionOperation::cast(object);
      if (!op) return E_INVALIDARG;
      // An operation takes 6 bytes: kind, a 4-byte index of the change and the rejected flag. The
      // decoder divides by this size to bound its count. The rejected flag is written as its raw
      // byte, not reduced to 0 or 1.
      RETURN_IF_FAILED(out_record.WriteUInt8(static_cast<uint8_t>(op->getKind())));
      RETURN_IF_FAILED(enc.Object(op->getChange()));
      RETURN_IF_FAILED(out_record.WriteUInt8(op->getRejectedFlag()));
    }
    return S_OK;
  }
  if (const auto* change = PLMCfgEeChangeExpression::cast(&in_expression)) {
    RETURN_IF_FAILED(out_record.WriteUInt8(kRecordChange));
    return enc.MultiModel(*change);
  }
  if (const auto* filter = PLMCfgEeFilterExpression::cast(&in_expression)) {
    RETURN_IF_FAILED(out_record.WriteUInt8(kRecordFilter));
    RETURN_IF_FAILED(out_record.WriteInt32(filter->m_view));
    RETURN_IF_FAILED(enc.Flag(filter->getModel() != nullptr));
    if (filter->getModel()) RETURN_IF_FAILED(enc.Object(filter->getModel()));
    const auto& selections = filter->getSelections();
    // Selections are written in their stored order and the decoder selects them again in that
    // order. Each takes 5 bytes, an index and a mode.
    RETURN_IF_FAILED(out_record.WriteUInt32(static_cast<uint32_t>(selections.size())));
    for (const auto& selection : selections) {
      RETURN_IF_FAILED(enc.Object(selection.option));
      RETURN_IF_FAILED(out_record.WriteUInt8(static_cast<uint8_t>(selection.mode)));
    }
    const auto& values = filter->getEvolutionValues();
    RETURN_IF_FAILED(out_record.WriteUInt32(static_cast<uint32_t>(values.size())));
    for (const auto& value : values) {
      // A null value is refused, since the count written above includes it and no node record
      // stands for null.
      if (value.IsNull()) return E_INVALIDARG;
      RETURN_IF_FAILED(enc.Node(*value, 0));
    }
    return S_OK;
  }
  return E_INVALIDARG;
}

// The container's kind limits which record class is accepted: a change record inside an
// effectivity container fails, while a coexistence kind takes the same class as its plain
// counterpart. out_expression is set only after the whole record has been read. The allocations
// here can throw bad_alloc, which PLMCfgBinaryExprParser::Read turns into E_OUTOFMEMORY.
HRESULT DecodeExpression(const unsigned char* in_record, size_t in_size, Kind in_kind,
                         const std::vector<PLMCfgInObject*>& in_objects, PLMCfgEeExpression*& out_expression) {
  std::unique_ptr<PLMCfgBioBuffer> pIn(PLMCfgBioBuffer::CreateView(in_record, in_size));
  if (!pIn) return E_OUTOFMEMORY;
  PLMCfgBioBuffer& in = *pIn;
  Decoder dec(in_objects);
  uint8_t recordClass = 0;
  if (FAILED(in.ReadUInt8(recordClass))) return E_FAIL;
  const bool effectivityKind = in_kind == Kind::Effectivity || in_kind == Kind::CoexistenceEffectivity;
  const bool filterKind = in_kind == Kind::Filter || in_kind == Kind::CoexistenceFilter;
  std::unique_ptr<PLMCfgEeExpression> result;

  if (recordClass == kRecordEffectivity && effectivityKind) {
    auto* eff = new PLMCfgEeEffectivityExpression();
    // Owned from here on, so each early return below deletes the half-read expression; eff is just
    // a typed view of it.
    result.reset(eff);
    int32_t domain = 0;
    if (FAILED(in.ReadInt32(domain)) || !PLMCfgEe_IsDiversityDomain(domain)) return E_FAIL;
    eff->m_domain = domain;
    RETURN_IF_FAILED(dec.MultiModel(in, *eff));
    bool hasStack = false;
    RETURN_IF_FAILED(Decoder::Flag(in, hasStack));
    if (hasStack) {
      uint32_t count = 0;
      // A stack is written only when it holds operations.
      if (FAILED(in.ReadUInt32(count)) || count == 0 || count > in.GetRemaining() / 6) return E_FAIL;
      for (uint32_t i = 0; i < count; ++i) {
        uint8_t kind = 0, rejected = 0;
        PLMCfgEePredefEff* change = nullptr;
        if (FAILED(in.ReadUInt8(kind)) || !PLMCfgEeExpressionOperation::IsValidKind(kind)) return E_FAIL;
        RETURN_IF_FAILED(dec.Object(in, change));
        if (FAILED(in.ReadUInt8(rejected))) return E_FAIL;
        if (FAILED(eff->addOperation(static_cast<PLMCfgEeExpressionOperation::OperationKind>(kind), change, rejected)))
          return E_FAIL;
      }
    }
  } else if (recordClass == kRecordChange && in_kind == Kind::Change) {
    auto* change = new PLMCfgEeChangeExpression();
    result.reset(change);
    RETURN_IF_FAILED(dec.MultiModel(in, *change));
  } else if (recordClass == kRecordFilter && filterKind) {
    int32_t view = 0;
    bool hasModel = false;
    PLMCfgEeModelDico* model = nullptr;
    if (FAILED(in.ReadInt32(view))) return E_FAIL;
    RETURN_IF_FAILED(Decoder::Flag(in, hasModel));
    if (hasModel) RETURN_IF_FAILED(dec.Object(in, model));
    auto* filter = new PLMCfgEeFilterExpression(model);
    result.reset(filter);
    filter->m_view = view;
    uint32_t count = 0;
    // A selection takes 5 bytes, so 12 remaining bytes allow a count of at most 2.
    if (FAILED(in.ReadUInt32(count)) || count > in.GetRemaining() / 5) return E_FAIL;
    for (uint32_t i = 0; i < count; ++i) {
      PLMCfgEeDicoObject* option = nullptr;
      uint8_t mode = 0;
      RETURN_IF_FAILED(dec.Object(in, option));
      if (FAILED(in.ReadUInt8(mode)) || !PLMCfgEeFilterExpression::IsValidMode(mode)) return E_FAIL;
      // selectOption answers S_FALSE for an option selected twice: the
      // writer never writes one twice.
      if (filter->selectOption(*option, static_cast<PLMCfgEeFilterExpression::SELECTION_MODE>(mode)) != S_OK)
        return E_FAIL;
    }
    // The 5 is now the smallest node record, a kind and a length with an empty payload, not the
    // size of a selection.
    if (FAILED(in.ReadUInt32(count)) || count > in.GetRemaining() / 5) return E_FAIL;
    for (uint32_t i = 0; i < count; ++i) {
      PLMCfgEeNodeRef value;
      RETURN_IF_FAILED(dec.Node(in, value));
      if (FAILED(filter->addEvolutionValue(value))) return E_FAIL;
    }
  } else {
    return E_FAIL;
  }
  // Bytes left over mean that the length and the content disagree, so the expression is refused
  // although it decoded.
  if (in.GetRemaining() != 0) return E_FAIL;
  out_expression = result.release();
  return S_OK;
}

}  // namespace PLMCfgBinaryFormat
