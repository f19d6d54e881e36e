/*
 * Gives each painted control a COM accessible object that answers its own role, name, description
 * and value, and forwards every other question to the system's standard object for the window.
 * AccessibleProxy holds one reference to that object, registers itself in a per-window map, and
 * subclasses the window. Its WindowProc answers WM_GETOBJECT for OBJID_CLIENT with the object
 * whenever a role or name is set. On destruction the proxy leaves the map and restores the old
 * procedure, or records it for pass-through when another subclass sits above. It then disconnects
 * and releases the object, which refuses calls from clients that still hold it.
 */
#include "lite_installer/ui/accessible_proxy.h"

#include <oleacc.h>

#include <unordered_map>
#include <utility>

#include "base/scoped_com.h"

namespace lite {

// The IAccessible object of one proxy. Its own answers come from the texts
// and role the proxy set; the rest goes to the window's standard object.
// After Disconnect (the proxy went) it forgets both and every call answers
// CO_E_OBJNOTCONNECTED, however long a client keeps its reference.
class AccessibleObject final : public IAccessible {
 public:
  // Built in the proxy's initializer list before the window is subclassed, so for a first proxy
  // the window's own procedure answers and the standard object is what gets wrapped. If the call
  // fails, standard_ stays empty and forwarded calls go to Unanswered.
  explicit AccessibleObject(HWND window) {
    IAccessible* standard = nullptr;
    if (SUCCEEDED(::AccessibleObjectFromWindow(
            window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
            reinterpret_cast<void**>(&standard)))) {
      standard_.Reset(standard);
    }
  }

  // Clearing role and name makes AnswersForWindow false, and clearing the texts sends every own
  // answer down to Unanswered, which now reports CO_E_OBJNOTCONNECTED.
  void Disconnect() {
    connected_ = false;
    standard_.Reset();
    role_ = 0;
    name_.clear();
    description_.clear();
    value_.clear();
  }

  void Set(long role, const std::wstring& name,
           const std::wstring& description) {
    role_ = role;
    name_ = name;
    description_ = description;
  }
  void SetValue(const std::wstring& value) { value_ = value; }
  // WM_GETOBJECT is ours only when there is something to say.
  bool AnswersForWindow() const { return role_ != 0 || !name_.empty(); }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // All three interfaces this class implements map to the same IAccessible pointer, with a
    // reference added for the caller; *out was nulled first, so each failure below leaves it null.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    // Marshalling must see this object, or clients in other processes would
    // get the standard object and none of our texts.
    if (iid == IID_IMarshal || iid == IID_IStdMarshalInfo ||
        iid == IID_IExternalConnection || !standard_.IsValid()) {
      return E_NOINTERFACE;
    }
    // Any other interface is the standard object's own, so the caller then talks to it directly
    // and none of this object's texts apply.
    return standard_.Get()->QueryInterface(iid, out);
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    // The count starts at 1 for the proxy's reference; the interlocked calls keep it exact if
    // AddRef and Release run on different threads.
    return static_cast<ULONG>(::InterlockedIncrement(&references_));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = ::InterlockedDecrement(&references_);
    // The destructor is private, so reaching zero here is the only way the object is freed.
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_INVALIDARG;
    // Each forwarded method has this shape: check the out arguments, use Unanswered when there is
    // no standard object, and otherwise return the standard object's answer.
    if (!standard_.IsValid()) return Unanswered();
    return standard_.Get()->GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale,
                                        ITypeInfo** info) override {
    if (!info) return E_INVALIDARG;
    if (!standard_.IsValid()) return Unanswered();
    return standard_.Get()->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names,
                                          UINT count, LCID locale,
                                          DISPID* ids) override {
    if (!names || !ids) return E_INVALIDARG;
    if (!standard_.IsValid()) return Unanswered();
    return standard_.Get()->GetIDsOfNames(iid, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale,
                                   WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception,
                                   UINT* argument_error) override {
    if (!standard_.IsValid()) return Unanswered();
    return standard_.Get()->Invoke(id, iid, locale, flags, params, result,
                                   exception, argument_error);
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    if (!parent) return E_INVALIDARG;
    if (!standard_.IsValid()) return Unanswered();
    return standard_.Get()->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
    if (!count) return E_INVALIDARG;
    if (!standard_.IsValid()) return Unanswered();
    return standard_.Get()->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child,
                                         IDispatch** out) override {
    if (!out) return E_INVALIDARG;
    // A request for the object itself returns this object, not the standard one, but only while
    // connected; after Disconnect it falls through to Unanswered.
    if (connected_ && IsSelf(child)) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    if (!standard_.IsValid()) return Unanswered();
    return standard_.Get()->get_accChild(child, out);
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    return OwnText(child, name_, name, &IAccessible::get_accName);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return OwnText(child, value_, value, &IAccessible::get_accValue);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child,
                                               BSTR* description) override {
    return OwnText(child, description_, description,
                   &IAccessible::get_accDescription);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!role) return E_INVALIDARG;
    // Role 0 means none was set, and Disconnect resets it to 0, so this own answer ends together
    // with the texts.
    if (IsSelf(child) && role_ != 0) {
      ::VariantInit(role);
      role->vt = VT_I4;
      role->lVal = role_;
      return S_OK;
    }
    if (!standard_.IsValid()) return Unanswered();
    return standard_.Get()->get_accRole(child, role);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child,
                                         VARIANT* state) override {
    if (!state) return E_INVALIDARG;
    if (!standard_.IsValid()) return Unanswered();
    return standard_.Get()->get_accState(child, state);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    if (!help) return E_INVALIDARG;
    if (!standard_.IsValid()) return Unanswered();
    return standard_.Get()->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child,
                                             long* topic) override {
    if (!file || !topic) return E_INVALIDARG;
    if (!standard_.IsValid()) return Unanswered();
    return standard_.Get()->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child,
                                                    BSTR* shortcut) override {
    if (!shortcut) return E_INVALIDARG;
    if (!standard_.IsValid()) return Unanswered();
    return standard_.Get()->get_accKeyboardShortcut(child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (!focus) return E_INVALIDARG;
    if (!standard_.IsValid()) return Unanswered();
    return standard_.Get()->get_accFocus(focus);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (!selection) return E_INVALIDARG;
    if (!standard_.IsValid()) return Unanswered();
    return standard_.Get()->get_accSelection(selection);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child,
                                                 BSTR* action) override {
    if (!action) return E_INVALIDARG;
    if (!standard_.IsValid()) return Unanswered();
    return standard_.Get()->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
    if (!standard_.IsValid()) return Unanswered();
    return standard_.Get()->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width,
                                        long* height, VARIANT child) override {
    if (!left || !top || !width || !height) return E_INVALIDARG;
    if (!standard_.IsValid()) return Unanswered();
    return standard_.Get()->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start,
                                        VARIANT* end) override {
    if (!end) return E_INVALIDARG;
    if (!standard_.IsValid()) return Unanswered();
    return standard_.Get()->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* hit) override {
    if (!hit) return E_INVALIDARG;
    if (!standard_.IsValid()) return Unanswered();
    return standard_.Get()->accHitTest(x, y, hit);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    if (!standard_.IsValid()) return Unanswered();
    return standard_.Get()->accDoDefaultAction(child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    if (!standard_.IsValid()) return Unanswered();
    return standard_.Get()->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    if (!standard_.IsValid()) return Unanswered();
    return standard_.Get()->put_accValue(child, value);
  }

 private:
  ~AccessibleObject() = default;

  // CHILDID_SELF (0) in a VT_I4 names the object itself; any other child id is always answered by
  // the standard object.
  static bool IsSelf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
  }
  HRESULT Unanswered() const {
    // E_NOTIMPL is for a connected object whose standard object could not be had;
    // CO_E_OBJNOTCONNECTED is for every call after the proxy went.
    return connected_ ? E_NOTIMPL : CO_E_OBJNOTCONNECTED;
  }

  using TextGetter = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, BSTR*);
  // Serves name, value and description alike: it returns the own text for CHILDID_SELF when that
  // text is not empty, and otherwise calls the same getter on the standard object through the
  // member pointer. For example, after SetValueText(50), get_accValue on self returns a new BSTR
  // "50%" that the caller frees.
  HRESULT OwnText(const VARIANT& child, const std::wstring& text, BSTR* out,
                  TextGetter getter) {
    if (!out) return E_INVALIDARG;
    if (IsSelf(child) && !text.empty()) {
      *out = ::SysAllocString(text.c_str());
      return *out ? S_OK : E_OUTOFMEMORY;
    }
    if (!standard_.IsValid()) return Unanswered();
    return (standard_.Get()->*getter)(child, out);
  }

  LONG references_ = 1;
  bool connected_ = true;
  base::ScopedComPtr<IAccessible> standard_;
  long role_ = 0;
  std::wstring name_;
  std::wstring description_;
  std::wstring value_;
};

namespace {

// Every live proxy by its window; used on the window thread only.
std::unordered_map<HWND, AccessibleProxy*>& Proxies() {
  // Allocated once and never deleted, so no exit-time destructor removes the map from under a
  // window that still calls WindowProc.
  static auto* const proxies = new std::unordered_map<HWND, AccessibleProxy*>;
  return *proxies;
}

// Procedures to pass messages on to for windows whose proxy went while our
// procedure could not be taken out of the chain.
std::unordered_map<HWND, WNDPROC>& PassedOn() {
  // Entries leave this map in WindowProc when their window gets WM_NCDESTROY.
  static auto* const passed_on = new std::unordered_map<HWND, WNDPROC>;
  return *passed_on;
}

}  // namespace

AccessibleProxy::AccessibleProxy(HWND window)
    : window_(window), object_(new AccessibleObject(window)) {
  auto& proxies = Proxies();
  // The older proxy lives on but no longer owns the entry, so its destructor leaves the map alone
  // as well.
  if (auto it = proxies.find(window_); it != proxies.end()) {
    // A new proxy for the same window takes over the subclass of the one
    // before it (which then leaves the procedure alone when it goes).
    previous_procedure_ =
        std::exchange(it->second->previous_procedure_, nullptr);
    it->second = this;
    return;
  }
  proxies[window_] = this;
  // A handle that is not a window is only registered; previous_procedure_ stays null and the
  // destructor then does nothing to the window.
  if (::IsWindow(window_)) {
    previous_procedure_ = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
        window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc)));
  }
}

AccessibleProxy::~AccessibleProxy() {
  auto& proxies = Proxies();
  // Only the proxy that owns the map entry unregisters the window and undoes the subclass.
  if (auto it = proxies.find(window_);
      it != proxies.end() && it->second == this) {
    proxies.erase(it);
    if (previous_procedure_ && ::IsWindow(window_)) {
      // Our procedure is taken out only if it is still at the top of the chain.
      if (::GetWindowLongPtrW(window_, GWLP_WNDPROC) ==
          reinterpret_cast<LONG_PTR>(&WindowProc)) {
        ::SetWindowLongPtrW(window_, GWLP_WNDPROC,
                            reinterpret_cast<LONG_PTR>(previous_procedure_));
      } else {
        // Someone subclassed the window after us: putting the old procedure
        // back would cut them off, so ours stays in the chain and passes
        // every message on until the window goes.
        PassedOn()[window_] = previous_procedure_;
      }
    }
  }
  // The object is emptied first, so from here on every call refuses. Stubs for other processes
  // then let it go, and finally the proxy's own reference is dropped; the object is freed now or
  // at the last client Release.
  object_->Disconnect();
  // Stubs that serve clients in other processes let go of the object now.
  ::CoDisconnectObject(object_, 0);
  object_->Release();
}

void AccessibleProxy::Set(long role, const std::wstring& name,
                          const std::wstring& description) {
  object_->Set(role, name, description);
}

void AccessibleProxy::SetValueText(int n) {
  // For example, 50 becomes "50%"; the event tells hooked clients to read the value again.
  object_->SetValue(std::to_wstring(n) + L"%");
  ::NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, window_, OBJID_CLIENT,
                   CHILDID_SELF);
}

LRESULT CALLBACK AccessibleProxy::WindowProc(HWND window, UINT message,
                                             WPARAM wparam, LPARAM lparam) {
  auto& proxies = Proxies();
  auto it = proxies.find(window);
  // With no proxy, the window is either in PassedOn because its proxy went while another subclass
  // sat above ours, or unknown, in which case DefWindowProcW answers.
  if (it == proxies.end()) {
    auto& passed_on = PassedOn();
    auto next = passed_on.find(window);
    if (next == passed_on.end()) {
      return ::DefWindowProcW(window, message, wparam, lparam);
    }
    const WNDPROC procedure = next->second;
    // WM_NCDESTROY is the last message a window gets, so the entry is dropped before the handle
    // value can come back for another window.
    if (message == WM_NCDESTROY) passed_on.erase(next);
    return ::CallWindowProcW(procedure, window, message, wparam, lparam);
  }
  AccessibleProxy* proxy = it->second;
  // The object id is compared as a LONG because OBJID_CLIENT is negative and only the low 32 bits
  // of lparam carry it. With no role and no name set, the message goes on to the window's own
  // procedure.
  if (message == WM_GETOBJECT &&
      static_cast<LONG>(lparam) == static_cast<LONG>(OBJID_CLIENT) &&
      proxy->object_->AnswersForWindow()) {
    // LresultFromObject takes a reference for the client; the proxy keeps its own.
    return ::LresultFromObject(IID_IAccessible, wparam,
                               static_cast<IAccessible*>(proxy->object_));
  }
  return ::CallWindowProcW(proxy->previous_procedure_, window, message, wparam,
                           lparam);
}

}  // namespace lite
