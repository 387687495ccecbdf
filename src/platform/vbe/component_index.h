// The name index of a project's component list: case-folded name -> component, built on the first lookup after a
// change, because the analysis looks components up by name for every member it reads. Every change of the list or
// of a component's name drops it; a hit is checked against the list before it is used.
#pragma once

namespace vbe {

class VBComponents;

void dropComponentIndex(const VBComponents* list);

}  // namespace vbe
