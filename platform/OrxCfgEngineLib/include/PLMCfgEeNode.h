#pragma once
// PLMCfgEeNode and its kinds: the criteria trees of engine expressions.
//
//   kind                 class                       children / leaf data
//   NODE_TRUE            PLMCfgEeTrue                -
//   NODE_FALSE           PLMCfgEeFalse               -
//   NODE_AND             PLMCfgEeAnd                 0..n children (none: TRUE)
//   NODE_OR              PLMCfgEeOr                  0..n children (none: FALSE)
//   NODE_NOT             PLMCfgEeNot                 1 child
//   NODE_OPTION          PLMCfgEeOptionNode          an option (PLMCfgEeSelectionValue or
//                                                    PLMCfgEeCatOptionVar) and its feature
//   NODE_SERIAL_RANGE    PLMCfgEeSerialRangeNode     a serial series; bounds as positions:
//                                                    unit numbers (series 13) or sequence
//                                                    numbers of revisions (12, 14)
//   NODE_TREE_RANGE      PLMCfgEeTreeRangeNode       a tree element, optionally an upper element
//   NODE_DATE_RANGE      PLMCfgEeDateRangeNode       two dates (optionally a model: contextual date)
//   NODE_MILESTONE_RANGE PLMCfgEeMilestoneRangeNode  a track and two of its milestones
//   NODE_NAMED_EFF       PLMCfgEeNamedEffNode        a named effectivity (PLMCfgEeEffectivity)
//
// A range [from..to] holds the positions p with from <= p <= to in the order
// of its criterion; with an open upper bound (hasUpperBound() false), every
// p >= from. On a tree the order is "is a descendant of or the same as", so
// [e..] is e with all its descendants and [e..f] the elements on the path
// from e down to f. Ranges are made with from <= to (constructors that can
// be given other bounds check them through the factory functions Make...).
//
// Ownership: nodes are counted (PLMCfgEeNodeRef); children are handles.
// Leaves refer to dictionary objects and named effectivities of a context by
// pointer and never own or touch them on destruction.
//
// Depth: destroying, copying (clone), comparing (isSameAs) and writing as
// text (toString) walk a tree with a stack of their own, so any depth is
// safe on any thread. The engine's other walkers recurse once per level and
// refuse criteria nested deeper than PLMCfgEe_MaxCriteriaDepth
// (PLMCfgEeNode::CheckDepth) before they start.
//
// Walking a tree:
//   switch (node->getKind()) {
//     case PLMCfgEeNode::NODE_AND:
//       for (int i = 0; i < node->getChildCount(); ++i) visit(node->getChild(i)); break;
//     case PLMCfgEeNode::NODE_OPTION:
//       use(static_cast<const PLMCfgEeOptionNode*>(node)->getOption()); break;
//     ...
//   }
#include <vector>

#include "ORXResult.h"
#include "PLMCfgEeNodeRef.h"
#include "PLMCfgInDate.h"
#include "PLMCfgInObject.h"

class PLMCfgEeCatOptionVar;
class PLMCfgEeCategory;
class PLMCfgEeDicoObject;
class PLMCfgEeModelDico;
class PLMCfgEeSelectionValue;
class PLMCfgEeSelectionVar;
class PLMCfgEeSerialVar;
class PLMCfgEeSerialVarValue;
class PLMCfgEeTreeSeriesVar;
class PLMCfgEeTreeSeriesElement;
class PLMCfgEeMilestonesVar;
class PLMCfgEeMilestone;
class PLMCfgEeEffectivity;
class PLMCfgEeExpression;

class PLMCfgEeNode : public PLMCfgInObject {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeNode)
public:
  enum Kind {
    NODE_TRUE = 0,
    NODE_FALSE = 1,
    NODE_AND = 2,
    NODE_OR = 3,
    NODE_NOT = 4,
    NODE_OPTION = 5,
    NODE_SERIAL_RANGE = 6,
    NODE_TREE_RANGE = 7,
    NODE_DATE_RANGE = 8,
    NODE_MILESTONE_RANGE = 9,
    NODE_NAMED_EFF = 10
  };

  PLMCfgEeNode(const PLMCfgEeNode&) = delete;
  PLMCfgEeNode& operator=(const PLMCfgEeNode&) = delete;
  ~PLMCfgEeNode() override;

  virtual Kind getKind() const = 0;
  // And, Or or Not.
  bool isConnective() const {
    const Kind k = getKind();
    return k == NODE_AND || k == NODE_OR || k == NODE_NOT;
  }
  // A deep copy of the subtree (leaves refer to the same dictionary objects), in a handle of its own.
  virtual PLMCfgEeNodeRef clone() const = 0;
  // Children of And / Or / Not; none for the other kinds.
  virtual int getChildCount() const { return 0; }
  virtual PLMCfgEeNode* getChild(int /*in_index*/) const { return nullptr; }
  // Structural equality: same kinds, same leaf data (same dictionary objects), same children in order.
  virtual bool isSameAs(const PLMCfgEeNode& in_other) const;

  // S_OK when no path from in_root down to a leaf, through the expressions of
  // the named effectivities it refers to, holds more than
  // PLMCfgEe_MaxCriteriaDepth nodes; E_INVALIDARG otherwise.
  static HRESULT CheckDepth(const PLMCfgEeNode& in_root);
  // The same for every criteria tree of an expression (global, per model,
  // filter values) and the expressions of the changes of its operations.
  static HRESULT CheckDepth(const PLMCfgEeExpression& in_expr);

  // A handle sharing this node (the node then belongs to its handles).
  PLMCfgEeNodeRef getNodeRef() { return PLMCfgEeNodeRef(this); }
  // Number of handles holding this node.
  int getRefCount() const { return m_refs; }

protected:
  PLMCfgEeNode() = default;

  // And, Or, Not: moves the child handles onto io_children (the node is
  // about to be deleted), so that a tree is released without recursion.
  virtual void TakeChildren(std::vector<PLMCfgEeNodeRef>& /*io_children*/) {}

private:
  friend class PLMCfgEeNodeRef;
  int m_refs = 0;
};

class PLMCfgEeTrue : public PLMCfgEeNode {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeTrue)
public:
  PLMCfgEeTrue() = default;
  ~PLMCfgEeTrue() override;
  Kind getKind() const override { return NODE_TRUE; }
  PLMCfgEeNodeRef clone() const override;
  PLMCfgInString toString() const override;  // "TRUE"
};

class PLMCfgEeFalse : public PLMCfgEeNode {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeFalse)
public:
  PLMCfgEeFalse() = default;
  ~PLMCfgEeFalse() override;
  Kind getKind() const override { return NODE_FALSE; }
  PLMCfgEeNodeRef clone() const override;
  PLMCfgInString toString() const override;  // "FALSE"
};

// The n-ary connectives. Children are added while the node is being built
// (held by one handle only); a null handle is refused with E_INVALIDARG.
class PLMCfgEeAnd : public PLMCfgEeNode {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeAnd)
public:
  PLMCfgEeAnd() = default;
  PLMCfgEeAnd(const PLMCfgEeNodeRef& in_a, const PLMCfgEeNodeRef& in_b);  // null handles are skipped
  ~PLMCfgEeAnd() override;
  Kind getKind() const override { return NODE_AND; }
  PLMCfgEeNodeRef clone() const override;
  int getChildCount() const override { return static_cast<int>(m_children.size()); }
  PLMCfgEeNode* getChild(int in_index) const override;
  HRESULT addChild(const PLMCfgEeNodeRef& in_child);
  HRESULT addChild(PLMCfgEeNodeRef&& io_child);  // takes the handle, leaving io_child null
  // Takes every handle of io_children after the children it has (io_children
  // is left empty); a null one is E_INVALIDARG and nothing changes.
  HRESULT addChildren(std::vector<PLMCfgEeNodeRef>&& io_children);
  const std::vector<PLMCfgEeNodeRef>& getChildren() const { return m_children; }
  PLMCfgInString toString() const override;  // "(a AND b ...)"; "TRUE" when empty

protected:
  void TakeChildren(std::vector<PLMCfgEeNodeRef>& io_children) override;

private:
  std::vector<PLMCfgEeNodeRef> m_children;  // never null
};

class PLMCfgEeOr : public PLMCfgEeNode {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeOr)
public:
  PLMCfgEeOr() = default;
  PLMCfgEeOr(const PLMCfgEeNodeRef& in_a, const PLMCfgEeNodeRef& in_b);
  ~PLMCfgEeOr() override;
  Kind getKind() const override { return NODE_OR; }
  PLMCfgEeNodeRef clone() const override;
  int getChildCount() const override { return static_cast<int>(m_children.size()); }
  PLMCfgEeNode* getChild(int in_index) const override;
  HRESULT addChild(const PLMCfgEeNodeRef& in_child);
  HRESULT addChild(PLMCfgEeNodeRef&& io_child);  // takes the handle, leaving io_child null
  HRESULT addChildren(std::vector<PLMCfgEeNodeRef>&& io_children);  // as PLMCfgEeAnd's
  const std::vector<PLMCfgEeNodeRef>& getChildren() const { return m_children; }
  PLMCfgInString toString() const override;  // "(a OR b ...)"; "FALSE" when empty

protected:
  void TakeChildren(std::vector<PLMCfgEeNodeRef>& io_children) override;

private:
  std::vector<PLMCfgEeNodeRef> m_children;  // never null
};

class PLMCfgEeNot : public PLMCfgEeNode {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeNot)
public:
  // A null child is replaced by TRUE (so that the node is always well formed).
  explicit PLMCfgEeNot(const PLMCfgEeNodeRef& in_child);
  ~PLMCfgEeNot() override;
  Kind getKind() const override { return NODE_NOT; }
  PLMCfgEeNodeRef clone() const override;
  int getChildCount() const override { return 1; }
  PLMCfgEeNode* getChild(int in_index) const override { return in_index == 0 ? m_child.getNode() : nullptr; }
  const PLMCfgEeNodeRef& getChildRef() const { return m_child; }
  PLMCfgInString toString() const override;  // "NOT a"

protected:
  void TakeChildren(std::vector<PLMCfgEeNodeRef>& io_children) override;

private:
  PLMCfgEeNodeRef m_child;  // never null
};

// "The configuration takes this option."
class PLMCfgEeOptionNode : public PLMCfgEeNode {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeOptionNode)
public:
  // in_option must be a PLMCfgEeSelectionValue or a PLMCfgEeCatOptionVar; E_INVALIDARG otherwise (out null).
  static HRESULT Make(PLMCfgEeDicoObject& in_option, PLMCfgEeNodeRef& out_node);
  // The node of an option found through its feature (in_option is one of
  // in_feature's), made without reading the option object.
  static PLMCfgEeNodeRef Make(PLMCfgEeSelectionVar& in_feature, PLMCfgEeSelectionValue& in_option);
  static PLMCfgEeNodeRef Make(PLMCfgEeCategory& in_feature, PLMCfgEeCatOptionVar& in_option);
  // The feature the node of in_option would have (null when in_option is no
  // option), and whether it is exclusive, without making the node.
  static PLMCfgEeDicoObject* FeatureOf(PLMCfgEeDicoObject& in_option, bool* out_exclusive = nullptr);
  ~PLMCfgEeOptionNode() override;
  Kind getKind() const override { return NODE_OPTION; }
  PLMCfgEeNodeRef clone() const override;
  bool isSameAs(const PLMCfgEeNode& in_other) const override;

  PLMCfgEeDicoObject* getOption() const { return m_option; }
  // The option's feature: a PLMCfgEeSelectionVar (exclusive) or PLMCfgEeCategory.
  PLMCfgEeDicoObject* getFeature() const { return m_feature; }
  bool isExclusive() const { return m_exclusive; }
  PLMCfgInString toString() const override;  // "Feature:Option"

private:
  PLMCfgEeOptionNode(PLMCfgEeDicoObject& in_option, PLMCfgEeDicoObject& in_feature, bool in_exclusive);
  PLMCfgEeDicoObject* m_option;
  PLMCfgEeDicoObject* m_feature;
  bool m_exclusive;
};

// A range on a serial series: units (13) by unit number, product states (12)
// and manufacturing plans (14) by the sequence numbers of their revisions.
class PLMCfgEeSerialRangeNode : public PLMCfgEeNode {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeSerialRangeNode)
public:
  // Units: [in_from..in_to], or [in_from..] when in_hasUpperBound is false.
  // E_INVALIDARG (out null) for a series that is not of units, or in_to < in_from.
  static HRESULT MakeUnitRange(PLMCfgEeSerialVar& in_series, int in_from, int in_to, bool in_hasUpperBound,
                               PLMCfgEeNodeRef& out_node);
  // Revisions of one series: [in_from..in_to], or [in_from..] when in_to is null.
  // E_INVALIDARG for revisions of different series or in_to before in_from.
  static HRESULT MakeRevisionRange(PLMCfgEeSerialVarValue& in_from, PLMCfgEeSerialVarValue* in_to,
                                   PLMCfgEeNodeRef& out_node);
  ~PLMCfgEeSerialRangeNode() override;
  Kind getKind() const override { return NODE_SERIAL_RANGE; }
  PLMCfgEeNodeRef clone() const override;
  bool isSameAs(const PLMCfgEeNode& in_other) const override;

  PLMCfgEeSerialVar* getSeries() const { return m_series; }
  int getFrom() const { return m_from; }  // unit number or sequence number
  int getTo() const { return m_to; }      // meaningful when hasUpperBound()
  bool hasUpperBound() const { return m_hasUpperBound; }
  // The bounding revisions (revision series only; null for units, getToRevision null when open).
  PLMCfgEeSerialVarValue* getFromRevision() const { return m_fromRevision; }
  PLMCfgEeSerialVarValue* getToRevision() const { return m_toRevision; }
  PLMCfgInString toString() const override;  // "Model.Unit[5..10]", "Model.ProductState[A..]"

private:
  PLMCfgEeSerialRangeNode(PLMCfgEeSerialVar& in_series, int in_from, int in_to, bool in_hasUpperBound,
                          PLMCfgEeSerialVarValue* in_fromRevision, PLMCfgEeSerialVarValue* in_toRevision);
  PLMCfgEeSerialVar* m_series;
  int m_from, m_to;
  bool m_hasUpperBound;
  PLMCfgEeSerialVarValue* m_fromRevision;
  PLMCfgEeSerialVarValue* m_toRevision;
};

// A range on a tree series: in_from and its descendants, down to in_to when given.
class PLMCfgEeTreeRangeNode : public PLMCfgEeNode {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeTreeRangeNode)
public:
  // E_INVALIDARG (out null) when in_to is given and is not in_from nor one of its descendants.
  static HRESULT Make(PLMCfgEeTreeSeriesElement& in_from, PLMCfgEeTreeSeriesElement* in_to, PLMCfgEeNodeRef& out_node);
  ~PLMCfgEeTreeRangeNode() override;
  Kind getKind() const override { return NODE_TREE_RANGE; }
  PLMCfgEeNodeRef clone() const override;
  bool isSameAs(const PLMCfgEeNode& in_other) const override;

  PLMCfgEeTreeSeriesVar& getSeries() const;
  PLMCfgEeTreeSeriesElement* getFrom() const { return m_from; }
  PLMCfgEeTreeSeriesElement* getTo() const { return m_to; }  // null: open (all descendants)
  bool hasUpperBound() const { return m_to != nullptr; }
  PLMCfgInString toString() const override;  // "Model.Tree18[S1..S3]"

private:
  PLMCfgEeTreeRangeNode(PLMCfgEeTreeSeriesElement& in_from, PLMCfgEeTreeSeriesElement* in_to);
  PLMCfgEeTreeSeriesElement* m_from;
  PLMCfgEeTreeSeriesElement* m_to;
};

// A range of dates: the global date, or with a model, that model's contextual date.
class PLMCfgEeDateRangeNode : public PLMCfgEeNode {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeDateRangeNode)
public:
  // in_to null: open. E_INVALIDARG (out null) when in_to is before in_from.
  static HRESULT Make(const PLMCfgInDate& in_from, const PLMCfgInDate* in_to, PLMCfgEeModelDico* in_model,
                      PLMCfgEeNodeRef& out_node);
  ~PLMCfgEeDateRangeNode() override;
  Kind getKind() const override { return NODE_DATE_RANGE; }
  PLMCfgEeNodeRef clone() const override;
  bool isSameAs(const PLMCfgEeNode& in_other) const override;

  const PLMCfgInDate& getFrom() const { return m_from; }
  const PLMCfgInDate& getTo() const { return m_to; }  // meaningful when hasUpperBound()
  bool hasUpperBound() const { return m_hasUpperBound; }
  PLMCfgEeModelDico* getModel() const { return m_model; }  // null: the global date
  PLMCfgInString toString() const override;  // "Date[2024-01-01T00:00:00Z..]"

private:
  PLMCfgEeDateRangeNode(const PLMCfgInDate& in_from, const PLMCfgInDate* in_to, PLMCfgEeModelDico* in_model);
  PLMCfgInDate m_from, m_to;
  bool m_hasUpperBound;
  PLMCfgEeModelDico* m_model;
};

// A range of milestones of one track, in track order.
class PLMCfgEeMilestoneRangeNode : public PLMCfgEeNode {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeMilestoneRangeNode)
public:
  // in_to null: open. E_INVALIDARG (out null) for milestones of different
  // tracks or in_to before in_from in the track.
  static HRESULT Make(PLMCfgEeMilestone& in_from, PLMCfgEeMilestone* in_to, PLMCfgEeNodeRef& out_node);
  ~PLMCfgEeMilestoneRangeNode() override;
  Kind getKind() const override { return NODE_MILESTONE_RANGE; }
  PLMCfgEeNodeRef clone() const override;
  bool isSameAs(const PLMCfgEeNode& in_other) const override;

  PLMCfgEeMilestonesVar& getTrack() const;
  PLMCfgEeMilestone* getFrom() const { return m_from; }
  PLMCfgEeMilestone* getTo() const { return m_to; }  // null: open
  bool hasUpperBound() const { return m_to != nullptr; }
  PLMCfgInString toString() const override;  // "Track[M1..M3]"

private:
  PLMCfgEeMilestoneRangeNode(PLMCfgEeMilestone& in_from, PLMCfgEeMilestone* in_to);
  PLMCfgEeMilestone* m_from;
  PLMCfgEeMilestone* m_to;
};

// A reference to a named effectivity (a change, DWS entry or filterable's effectivity).
class PLMCfgEeNamedEffNode : public PLMCfgEeNode {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeNamedEffNode)
public:
  explicit PLMCfgEeNamedEffNode(PLMCfgEeEffectivity& in_effectivity);
  ~PLMCfgEeNamedEffNode() override;
  Kind getKind() const override { return NODE_NAMED_EFF; }
  PLMCfgEeNodeRef clone() const override;
  bool isSameAs(const PLMCfgEeNode& in_other) const override;

  PLMCfgEeEffectivity* getEffectivity() const { return m_effectivity; }
  PLMCfgInString toString() const override;  // "@Name"

private:
  PLMCfgEeEffectivity* m_effectivity;
};
