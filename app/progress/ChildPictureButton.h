#pragma once
// The small round picture of the child playing, on the class screens: shown only when two or
// more children share the device, it opens "Who is playing?" so the next child can take over
// without a grown-up. The picture is the one the parent gave the child.
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/ui/graphic.h"

#include <string>

class ChildPictureButton : public slate::Component {
  public:
    slate::Handle<slate::ui::Image> picture;
    std::string whoIsPlayingScene = "WhoIsPlaying";

    void OpenWhoIsPlaying();

    void start() override;
    static void reflect(slate::TypeBuilder<ChildPictureButton>& t);

  private:
    void show();
};
