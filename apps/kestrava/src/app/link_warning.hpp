#pragma once
// The external-link warning: the links the widgets opened this frame pass the
// guard, and a link it holds back waits in the "Leaving Kestrava" dialog for
// the user's answer.

namespace kestrava {
class App;
}

namespace kestrava::app {

enum class LinkWarningChoice { none, open, close };

// Acts on the dialog's answer: opening takes the held link (its host joins
// the trusted domains when the box is ticked, and the preferences are saved);
// closing drops it.
void settle_link_warning(App& app, LinkWarningChoice choice);

}  // namespace kestrava::app
