#pragma once
// PLMCfgInTreeEvalIndex: the position of an element in a tree series or of a
// milestone in its track, as a path of ordinals from a root.
//
// Text form (BuildFromString / toString): one or more decimal integers
// (0..4294967295, digits only) joined by '.', e.g. "1", "1.2", "1.2.3";
// "1.2" is the second child of root 1. No sign, space, empty part or
// leading '.' is accepted. Indexes order as their paths do lexicographically,
// which is depth-first preorder: "1" < "1.1" < "1.1.5" < "1.2" < "2".
#include <vector>

#include "ORXResult.h"
#include "PLMCfgInObjectVal.h"

class PLMCfgInTreeEvalIndex : public PLMCfgInObjectVal {
  PLMCFGIN_DECLARE_TYPE(PLMCfgInTreeEvalIndex)
public:
  PLMCfgInTreeEvalIndex() = default;  // the empty path (depth 0): not set
  explicit PLMCfgInTreeEvalIndex(std::vector<unsigned int> in_path) : m_path(std::move(in_path)) {}
  PLMCfgInTreeEvalIndex(const PLMCfgInTreeEvalIndex&) = default;
  PLMCfgInTreeEvalIndex& operator=(const PLMCfgInTreeEvalIndex&) = default;
  ~PLMCfgInTreeEvalIndex() override;

  // Parses the text form. E_INVALIDARG for malformed text, out_index unchanged.
  static HRESULT BuildFromString(const PLMCfgInString& in_text, PLMCfgInTreeEvalIndex& out_index);

  unsigned int GetDepth() const { return static_cast<unsigned int>(m_path.size()); }
  const std::vector<unsigned int>& GetPath() const { return m_path; }
  bool IsSet() const { return !m_path.empty(); }

  // 1 when this index is in_other or one of its ancestors (a prefix of its path).
  int IsAncestorOrSelf(const PLMCfgInTreeEvalIndex& in_other) const;

  friend bool operator==(const PLMCfgInTreeEvalIndex& a, const PLMCfgInTreeEvalIndex& b) { return a.m_path == b.m_path; }
  friend bool operator!=(const PLMCfgInTreeEvalIndex& a, const PLMCfgInTreeEvalIndex& b) { return a.m_path != b.m_path; }
  friend bool operator<(const PLMCfgInTreeEvalIndex& a, const PLMCfgInTreeEvalIndex& b) { return a.m_path < b.m_path; }

  PLMCfgInString toString() const override;  // the text form; empty for the empty path
  unsigned int hash() const override;
  unsigned char equals(const PLMCfgInObjectVal& in_other) const override;
  PLMCfgInObjectVal& clone(char* in_place) const override;

private:
  std::vector<unsigned int> m_path;
};
