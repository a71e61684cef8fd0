#pragma once

#include "ui/containers/ControlEditorRequest.h"

#include <vector>

/** How a container reaches the editor that holds it. */
class UIContainerDelegate
{
public:
    virtual ~UIContainerDelegate() = default;

    /** A right-click asked to type exact values for these parameters. */
    virtual void controlEditorRequested (std::vector<ControlEditorRequest> requests) = 0;
};
