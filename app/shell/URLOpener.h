#pragma once
// A button that opens a web page in the system browser. An address without a scheme is
// taken as https.
#include "engine/core/component.h"
#include "engine/core/registry.h"

#include <string>

class URLOpener : public slate::Component {
  public:
    // Empty means the operator's "makersWebsite" setting (content/settings.json).
    std::string targetURL;

    void OpenURL();

    static void reflect(slate::TypeBuilder<URLOpener>& t) {
        t.field("targetURL", &URLOpener::targetURL);
        t.method("OpenURL", &URLOpener::OpenURL);
    }
};
