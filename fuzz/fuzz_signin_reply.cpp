// Replies of the sign-in service: any status and body map to one failure kind or a success
// with plain fields; a stored session file of any bytes loads or is discarded, never crashes.
#include "accounts/IdentityToolkitPhoneAuth.h"
#include "fuzz_support.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const int statuses[] = {200, 400, 401, 403, 404, 429, 500, 503, 302};
    slate::net::HttpResponse r;
    r.status = statuses[data[0] % (sizeof statuses / sizeof statuses[0])];
    r.body.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    r.ok = r.status == 200;
    r.kind = r.ok ? slate::net::ErrorKind::None : slate::net::ErrorKind::HttpStatus;
    PhoneAuthFailure f = IdentityToolkitPhoneAuth::FailureOf(r);
    if (r.ok != (f.error == PhoneAuthError::None))
        fuzz::broken("a failure for a success or the other way round");
    // The server's code is shown in brackets and logged: short, and only A-Z, 0-9, _ and "HTTP n".
    if (f.serverCode.size() > 64) fuzz::broken("a server code longer than 64");
    for (char c : f.serverCode)
        if (!(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) ||
              c == '_' || c == ' '))
            fuzz::broken("a server code with other characters");
    if (auto user = IdentityToolkitPhoneAuth::AccountOf(r.body)) {
        (void)user->phoneNumber.size();
    }

    // The same bytes as a stored session.
    static slate::TaskQueue queue;
    IdentityToolkitConfig cfg;
    cfg.sessionFile = fuzz::scratch() / "phone_session.json";
    fuzz::writeFile(cfg.sessionFile, data + 1, size - 1);
    IdentityToolkitPhoneAuth auth(queue, cfg);
    if (auth.CurrentUser() && auth.CurrentUser()->phoneNumber.empty())
        fuzz::broken("a stored user without a number");
    if (!auth.CurrentUser() && std::filesystem::exists(cfg.sessionFile))
        fuzz::broken("an unreadable session kept");
    return 0;
}
