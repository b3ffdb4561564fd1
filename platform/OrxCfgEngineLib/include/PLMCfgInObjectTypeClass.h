#pragma once
// PLMCfgInObjectTypeClass: the run-time type record of an engine class.
//
// Every engine class has exactly one record per process, handed out by its
// static sType(); an object names its own with the virtual dType(). A record
// knows its name and its parent, so that isa() walks the parent chain and
// cast() turns a base pointer into a pointer of the asked type or null.
//
//   PLMCfgEeModelDico* dico = PLMCfgEeModelDico::cast(obj);   // null: another type
//   // the same, spelled through the type record:
//   auto* d = static_cast<PLMCfgEeModelDico*>(PLMCfgInObjectTypeClass::cast(PLMCfgEeModelDico::sType(), obj));
//
// Records are never copied; engine classes keep theirs in a function-local
// static (see PLMCFGIN_DEFINE_TYPE). A class defined outside the engine may
// make its record on the heap and give it to a PLMCfgInObjectTypeOwner.

class PLMCfgInObject;

class PLMCfgInObjectTypeClass {
public:
  // in_name is copied; in_parent (may be null for the root) must outlive this record.
  PLMCfgInObjectTypeClass(const char* in_name, const PLMCfgInObjectTypeClass* in_parent);
  ~PLMCfgInObjectTypeClass();
  PLMCfgInObjectTypeClass(const PLMCfgInObjectTypeClass&) = delete;
  PLMCfgInObjectTypeClass& operator=(const PLMCfgInObjectTypeClass&) = delete;

  const char* GetName() const { return m_name; }
  const PLMCfgInObjectTypeClass* GetParent() const { return m_parent; }

  // Non-zero when this type is in_ancestor or derives from it. Null gives 0.
  int isa(const PLMCfgInObjectTypeClass* in_ancestor) const {
    if (!in_ancestor) return 0;
    for (const PLMCfgInObjectTypeClass* t = this; t; t = t->m_parent)
      if (t == in_ancestor) return 1;
    return 0;
  }
  // Static form: non-zero when in_type is (or derives from) in_ancestor; 0 when either is null.
  static int isa(const PLMCfgInObjectTypeClass* in_type, const PLMCfgInObjectTypeClass* in_ancestor) {
    return in_type ? in_type->isa(in_ancestor) : 0;
  }

  // in_object when its dynamic type is in_target or derives from it, else null
  // (also for a null object or target).
  static PLMCfgInObject* cast(const PLMCfgInObjectTypeClass* in_target, PLMCfgInObject* in_object);
  static const PLMCfgInObject* cast(const PLMCfgInObjectTypeClass* in_target, const PLMCfgInObject* in_object) {
    return cast(in_target, const_cast<PLMCfgInObject*>(in_object));
  }
  static PLMCfgInObject* cast(const PLMCfgInObjectTypeClass* in_target, PLMCfgInObject& in_object) {
    return cast(in_target, &in_object);
  }
  static const PLMCfgInObject* cast(const PLMCfgInObjectTypeClass* in_target, const PLMCfgInObject& in_object) {
    return cast(in_target, &in_object);
  }

private:
  char* m_name;                               // owned copy, never null
  const PLMCfgInObjectTypeClass* m_parent;    // null only for PLMCfgInObject's own record
};

// Declares, inside an engine class body, its run-time type operations:
// sType(), dType(), cast() in pointer and reference forms (null: another type)
// and isObjectOfThisType().
#define PLMCFGIN_DECLARE_TYPE(Class)                                                  \
public:                                                                               \
  static PLMCfgInObjectTypeClass* sType();                                            \
  PLMCfgInObjectTypeClass* dType() const override;                                    \
  static Class* cast(PLMCfgInObject* in_object) {                                     \
    return static_cast<Class*>(PLMCfgInObjectTypeClass::cast(sType(), in_object));    \
  }                                                                                   \
  static const Class* cast(const PLMCfgInObject* in_object) {                         \
    return static_cast<const Class*>(PLMCfgInObjectTypeClass::cast(sType(), in_object)); \
  }                                                                                   \
  static Class* cast(PLMCfgInObject& in_object) { return cast(&in_object); }          \
  static const Class* cast(const PLMCfgInObject& in_object) { return cast(&in_object); } \
  static int isObjectOfThisType(const PLMCfgInObject& in_object);

// Defines the operations declared by PLMCFGIN_DECLARE_TYPE; the type is named
// after the class and its parent is Parent::sType().
#define PLMCFGIN_DEFINE_TYPE(Class, Parent)                                           \
  PLMCfgInObjectTypeClass* Class::sType() {                                           \
    static PLMCfgInObjectTypeClass s_type(#Class, Parent::sType());                   \
    return &s_type;                                                                   \
  }                                                                                   \
  PLMCfgInObjectTypeClass* Class::dType() const { return sType(); }                   \
  int Class::isObjectOfThisType(const PLMCfgInObject& in_object) {                    \
    return PLMCfgInObjectTypeClass::isa(in_object.dType(), sType());                  \
  }
