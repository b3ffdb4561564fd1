/*
 * Keeps a set of distinct pointers in a plain vector, and supplies the entity kind and modeler key
 * constants. Insert relies on Locate to refuse duplicates, and Locate scans linearly, so adding n
 * elements costs about n*n/2 hash checks.
 */
#include "ORXIPLMClientCoreSpecializedEntity.h"
#include "ORXSysSimpleHashTable.h"

#include <cstdint>

const char* const entity_Products = "Products";

const ORXUnicodeString& ORXCfgModelerKey::GetValue() {
  // Built on the first call, so static initialisers in other sources can use it too.
  static const ORXUnicodeString s_key("CfgModeler");
  return s_key;
}

unsigned int ORXSimpleHashIt(void* in_pElement) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(in_pElement);
  return static_cast<unsigned int>(v ^ (v >> 32));
}

int ORXSimpleHashCompare(void* in_p1, void* in_p2) { return in_p1 == in_p2 ? 0 : 1; }

// A null function falls back to pointer identity, so Locate calls both unchecked.
ORXSysSimpleHashTable::ORXSysSimpleHashTable(int in_size, ORXSimpleHashFunction in_hash,
                                             ORXSimpleCompareFunction in_compare)
    : m_hash(in_hash ? in_hash : ORXSimpleHashIt), m_compare(in_compare ? in_compare : ORXSimpleHashCompare) {
  if (in_size > 0) m_elements.reserve(static_cast<size_t>(in_size));
}

int ORXSysSimpleHashTable::Insert(void* in_pElement) {
  if (!in_pElement || Locate(in_pElement)) return 0;
  m_elements.push_back(in_pElement);
  return 1;
}

void* ORXSysSimpleHashTable::Locate(void* in_pElement) const {
  // Equal elements must hash alike: a differing hash skips m_compare.
  const unsigned int h = m_hash(in_pElement);
  for (void* p : m_elements)
    if (m_hash(p) == h && m_compare(p, in_pElement) == 0) return p;
  return nullptr;
}

void* ORXSysSimpleHashTable::Get(int in_pos) const {
  if (in_pos < 0 || in_pos >= Size()) return nullptr;
  return m_elements[static_cast<size_t>(in_pos)];
}
