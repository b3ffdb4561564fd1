#pragma once
// ORXSysSimpleHashTable: a set of untyped pointers that can also be read by
// position (0 to Size()-1, in insertion order). Hashing and equality are the
// functions given at construction; ORXSimpleHashIt and ORXSimpleHashCompare
// use the pointer value itself.
//
// Ownership: the table owns nothing it points to. Code that fills a table
// for someone else (a users lister) adds one reference per entry, which the
// table's owner releases before destroying it.
//   ORXSysSimpleHashTable users(0, ORXSimpleHashIt, ORXSimpleHashCompare);
//   entity->GetUsers(IID_ORXICfgPLMEntity, users);
//   for (int i = 0; i < users.Size(); ++i) static_cast<ORXBaseUnknown*>(users.Get(i))->Release();
#include <vector>

typedef unsigned int (*ORXSimpleHashFunction)(void* in_pElement);
typedef int (*ORXSimpleCompareFunction)(void* in_p1, void* in_p2);  // 0 when equal

unsigned int ORXSimpleHashIt(void* in_pElement);
int ORXSimpleHashCompare(void* in_p1, void* in_p2);

class ORXSysSimpleHashTable {
public:
  // in_size is a capacity hint (0: none).
  ORXSysSimpleHashTable(int in_size, ORXSimpleHashFunction in_hash, ORXSimpleCompareFunction in_compare);

  // 1 when added; 0 when an equal element is held already or in_pElement is null.
  int Insert(void* in_pElement);
  // The held element equal to in_pElement, or null.
  void* Locate(void* in_pElement) const;
  int Size() const { return static_cast<int>(m_elements.size()); }
  // The element at in_pos (0 to Size()-1); null out of range.
  void* Get(int in_pos) const;
  void RemoveAll() { m_elements.clear(); }

private:
  ORXSimpleHashFunction m_hash;
  ORXSimpleCompareFunction m_compare;
  std::vector<void*> m_elements;  // tables are small: a scan compares with m_compare
};
