#pragma once
// The launch screen (build index 0): the game's title over the dark arena colour with a busy
// indicator while the promotion document loads, and the promotion (XMLMenu) that leads on to
// build index 1 through the advert manager. It also schedules the reminder notifications and
// starts analytics. Tree:
//   LaunchCanvas
//     Background, Glow* (pellet-like lights), Title, Tagline
//     loadingIndicator                 busy dots and "Loading..." while the document loads
//     _menuadd (Page)                  the promo panel, hidden until filled
//       Backdrop, Panel
//         Heading, _parent             the large promo buttons are made here
//         _closemenuadbutton           hidden until 5 s after the panel is filled
//   XMLMenu (XMLMenu)                  the document's address is the promo-url setting
//   NotificationManager, FirebaseInit
// The large promo button (template "_promoButton"): a picture on a button face carrying the
// PromoApp ("_promoButton/PromoButton").
namespace platform {
class Engine;
}

inline constexpr const char* kLaunchGameName = "Twistrel";  // the reminders' title

void buildLaunchScene(platform::Engine& engine);
