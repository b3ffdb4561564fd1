#pragma once
// ORXCfgMemObject: the base of every object of the in-memory modeler.
//
// One object answers all its interfaces itself (it derives from each), so
// every interface pointer of it gives the same identity (its main
// interface) and one reference count. Besides its own interfaces each object
// answers ORXIPLMComponent (its PLM identifier), ORXICfgPLMEntity,
// ORXICfgPrivateAttrAccess and ORXIInstance (its attributes) and
// ORXIPLMClientCoreSpecializedEntity (itself as an entity of its kind, and
// its users).
//
// Ownership: an object is made by its session, which holds one reference on
// it until the session goes; relations between objects are borrowed
// pointers, valid while the session lives (afterwards every relation read
// answers E_FAIL). Everything handed out (objects, list entries) carries one
// reference for the caller.
//   ORXCfgMemModel* m = nullptr;
//   session->AddModel("M", ORXPLMID("plm:m"), m);   // borrowed; m->RefCount() == 1 (the session's)
//
// Failure injection, for tests: FailOn("GetModel", E_FAIL) makes the
// operation answer that code (FailOn("GetModel", E_FAIL, 1): its next call only); AnswerNothingOn("GetModel") makes it answer
// S_OK with no object, no text and nothing appended. QueryInterface is
// switched per interface with the key "QueryInterface:" and the interface
// name. A switched operation writes no output (pointer outputs are null).
#include <map>
#include <string>
#include <vector>

#include "ORXBaseUnknown.h"
#include "ORXCfgModelerLists.h"
#include "ORXIInstance.h"
#include "ORXICfgPLMEntity.h"
#include "ORXICfgPrivateAttrAccess.h"
#include "ORXIPLMClientCoreSpecializedEntity.h"
#include "ORXIPLMComponent.h"
#include "ORXMetaClass.h"
#include "ORXPLMID.h"
#include "ORXRefCount.h"

class ORXCfgMemSession;

class ORXCfgMemObject {
public:
  ORXCfgMemObject(const ORXCfgMemObject&) = delete;
  ORXCfgMemObject& operator=(const ORXCfgMemObject&) = delete;

  // The identity: the object's main interface.
  virtual ORXBaseUnknown* Identity() = 0;
  // The current number of references (the session's included).
  unsigned long RefCount() const { return m_count.Get(); }
  const ORXPLMID& Id() const { return m_id; }
  const ORXUnicodeString& Name() const { return m_name; }
  // The class name, e.g. "ORXCfgMemModel".
  virtual const char* MemClassName() const = 0;

  // in_times: how many calls fail before the operation answers again (-1: all).
  void FailOn(const std::string& in_operation, HRESULT in_code, int in_times = -1);
  void AnswerNothingOn(const std::string& in_operation);
  void ClearFailures() { m_failures.clear(); }

  // Attributes read through ORXICfgPrivateAttrAccess and ORXIInstance.
  void SetAttribute(const std::string& in_name, const ORXUnicodeString& in_value) { m_texts[in_name] = in_value; }
  void SetAttribute(const std::string& in_name, int in_value) { m_ints[in_name] = in_value; }
  // Makes in_pUser (an object of the same session) a user of this one.
  void AddUser(ORXCfgMemObject& in_user) { m_users.push_back(&in_user); }

protected:
  ORXCfgMemObject(ORXCfgMemSession& in_session, const ORXPLMID& in_id, const ORXUnicodeString& in_name,
                  const char* in_entityKind);
  virtual ~ORXCfgMemObject() = default;

  // True when in_operation is switched: out_rc is then the answer (S_OK for
  // "nothing").
  bool Injected(const char* in_operation, HRESULT& out_rc) const;
  // E_FAIL once the session is gone, else S_OK (relations are borrowed).
  HRESULT Alive() const { return m_pSession ? S_OK : E_FAIL; }
  ORXCfgMemSession* Session() const { return m_pSession; }

  // The interface pointer for in_iid among the object's own, or null.
  virtual void* Cast(const IID& in_iid) = 0;

  HRESULT MemQueryInterface(const IID& in_iid, void** out_ppv);
  unsigned long MemAddRef() { return m_count.Increment(); }
  unsigned long MemRelease();
  ORXMetaClass* MemMetaObject(ORXMetaClass* in_pMainInterfaceMeta) const;

  // The common interfaces.
  HRESULT MemGetPLMID(ORXPLMID& out_id) const;
  HRESULT MemGetIdentifierText(ORXUnicodeString& out_text) const;
  HRESULT MemGetAttribute(const char* in_name, ORXUnicodeString& out_value) const;
  HRESULT MemGetAttribute(const char* in_name, int& out_value) const;
  ORXIValue* MemGetValue(const char* in_key) const;
  HRESULT MemGetSpecializedEntity(const ORXUnicodeString& in_key, const ORXString& in_kind, const IID& in_iid,
                                  void** out_ppv);
  HRESULT MemGetUsers(const IID& in_iid, ORXSysSimpleHashTable& io_users);

  // Appends each object with one reference for the caller; a null that
  // code put into a relation is handed out as a null entry.
  template <class T, class O>
  static void AppendAll(const std::vector<O*>& in_objects, ORXListPtr<T>& io_list) {
    for (O* p : in_objects) {
      if (p) p->AddRef();
      io_list.Append(p ? static_cast<T*>(p) : nullptr);
    }
  }
  // Hands out in_p with one reference (null stays null).
  template <class T>
  static HRESULT HandOut(T* in_p, T*& out_p, HRESULT in_whenNone = E_FAIL) {
    out_p = in_p;
    if (!in_p) return in_whenNone;
    in_p->AddRef();
    return S_OK;
  }

private:
  friend class ORXCfgMemSession;
  friend class ORXCfgMemPrivateExpression;  // answers its owner's switches
  struct Failure {
    HRESULT m_code;
    bool m_nothing;
    int m_remaining;  // calls still switched; -1: every call
  };

  ORXRefCount m_count;
  ORXCfgMemSession* m_pSession;  // null once the session is gone
  const ORXPLMID m_id;
  const ORXUnicodeString m_name;
  const char* const m_entityKind;
  mutable std::map<std::string, Failure> m_failures;  // counted down by const reads too
  std::map<std::string, ORXUnicodeString> m_texts;
  std::map<std::string, int> m_ints;
  std::vector<ORXCfgMemObject*> m_users;
};

// The interface plumbing of a concrete class: Main is its main interface,
// Others its further ones; the common interfaces are added here.
template <class Main, class... Others>
class ORXCfgMemImpl : public ORXCfgMemObject,
                      public Main,
                      public ORXIPLMComponent,
                      public ORXICfgPLMEntity,
                      public ORXICfgPrivateAttrAccess,
                      public ORXIInstance,
                      public ORXIPLMClientCoreSpecializedEntity,
                      public Others... {
public:
  ORXBaseUnknown* Identity() override { return static_cast<Main*>(this); }

  HRESULT QueryInterface(const IID& in_iid, void** out_ppv) override { return MemQueryInterface(in_iid, out_ppv); }
  unsigned long AddRef() override { return MemAddRef(); }
  unsigned long Release() override { return MemRelease(); }
  ORXMetaClass* GetMetaObject() const override { return MemMetaObject(Main::MetaObject()); }

  HRESULT GetPLMID(ORXPLMID& out_id) const override { return MemGetPLMID(out_id); }
  HRESULT GetIdentifierText(ORXUnicodeString& out_text) const override { return MemGetIdentifierText(out_text); }
  HRESULT GetAttribute(const char* in_name, ORXUnicodeString& out_value) const override {
    return MemGetAttribute(in_name, out_value);
  }
  HRESULT GetAttribute(const char* in_name, int& out_value) const override { return MemGetAttribute(in_name, out_value); }
  ORXIValue* GetValue(const char* in_key) const override { return MemGetValue(in_key); }
  HRESULT GetSpecializedEntity(const ORXUnicodeString& in_key, const ORXString& in_kind, const IID& in_iid,
                               void** out_ppv) override {
    return MemGetSpecializedEntity(in_key, in_kind, in_iid, out_ppv);
  }
  HRESULT GetUsers(const IID& in_iid, ORXSysSimpleHashTable& io_users) override { return MemGetUsers(in_iid, io_users); }

protected:
  using ORXCfgMemObject::ORXCfgMemObject;

  void* Cast(const IID& in_iid) override {
    void* p = CastTo<Main>(in_iid);
    ((p = p ? p : CastTo<Others>(in_iid)), ...);
    if (!p) p = CastTo<ORXIPLMComponent>(in_iid);
    if (!p) p = CastTo<ORXICfgPLMEntity>(in_iid);
    if (!p) p = CastTo<ORXICfgPrivateAttrAccess>(in_iid);
    if (!p) p = CastTo<ORXIInstance>(in_iid);
    if (!p) p = CastTo<ORXIPLMClientCoreSpecializedEntity>(in_iid);
    return p;
  }

private:
  template <class Itf>
  void* CastTo(const IID& in_iid) {
    return Itf::s_IID.IsKindOf(in_iid) ? static_cast<void*>(static_cast<Itf*>(this)) : nullptr;
  }
};
