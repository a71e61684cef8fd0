#pragma once

/** How a control editor row tells its overlay that the user is done with it. */
class ControlEditorParameterDelegate
{
public:
    virtual ~ControlEditorParameterDelegate() = default;
    virtual void editingFinished() = 0;
};
