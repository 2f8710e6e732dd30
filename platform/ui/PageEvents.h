#pragma once
// News of pages opening and hiding, one set per engine. A stack of popups (the back key's) follows
// pages through it, so a page never pushes or pops itself: it only says how it answers the back
// key (Page::onBack).
//
//   PageEvents& pages = PageEvents::of(engine);
//   pages.opened.addListener([](Page& p) { ... });   // open() ran
//   pages.closed.addListener([](Page& p) { ... });   // the page hid
//
// `unanswered` is raised by the stack when the back key finds no page to close (a match answers
// with its pause question). `isCovered` is the stack's rule for close requests: a page it
// reports covered refuses to close (Page::close).
#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Services.h"

namespace platform {

class Page;

struct PageEvents {
  static constexpr Lifetime kLifetime = Lifetime::App;

  Event<Page&> opened;  // open() started the entrance (also on a page that was open already)
  Event<Page&> closed;  // the page hid: close(), hide(), or its object went inactive or away
  Event<> unanswered;   // the back key while no page is there to answer it
  // Whether another page lies above `page` on the stack; unset: never.
  std::function<bool(const Page&)> isCovered;

  // The engine's, made on first use.
  static PageEvents& of(Engine& engine) { return engine.services().obtain<PageEvents>(); }
};

}  // namespace platform
