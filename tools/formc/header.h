// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The C++ header of a form source: a base class holding one typed member per
// component, bound after the stream is read, and one pure virtual function
// per handler its events name, bound to those names. A form class derives
// from it and overrides the handlers: one missing from the code, or misspelt
// in the source, leaves the form class abstract and fails to compile.

#include "toolkit/formstream.h"

#include <QString>

namespace formc {

// The header for the tree read from `source` (named in errors). Throws
// std::runtime_error for a component of a class the toolkit has no type for,
// two components of one name, or one handler named by events of two kinds.
QString formHeader(const tk::stream::Node& root, const QString& source);

} // namespace formc
