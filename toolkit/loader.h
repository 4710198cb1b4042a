// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds a form's components from a stream tree.

#include "toolkit/formstream.h"

namespace tk {

class Form;

// Applies the root's properties to `form`, creates every child component of a
// registered class (owned by the form, nested as in the stream), sets each
// property through the component's own setter and binds event properties to
// the form's handlers; then lets every component finish loading (loaded(), the
// form first, then the components in creation order). The root's class must
// be the resource's name (in any case). Throws stream::StreamError naming the
// resource, the component and the property.
void loadForm(Form& form, const stream::Node& root, const QString& resource);

} // namespace tk
