// The loader: builds a form's components from its stored layout, binds the
// designer's fields and the event handlers by name, and gives the form its
// controls in tab order.
#pragma once

#include <span>
#include <vector>

#include "Layout.h"
#include "LoadContext.h"
#include "Published.h"

class TControl;

// Creates every component of the layout owned by form, in the stored order,
// its places and sizes scaled to a screen of pixelsPerInch. Returns the
// controls that take part in Tab, in tab order. A name that the form class
// does not publish is an error of the program and raises Exception.
std::vector<TControl*> LoadComponents(TComponent& form, ui::Handle window, int pixelsPerInch,
                                      std::span<const ComponentLayout> components,
                                      const PublishedInterface& published);
