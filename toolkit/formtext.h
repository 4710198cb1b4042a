#pragma once
// The human-readable text form of a form stream.
