/*
 * Runs the base tool's selection first, then requests a local login.
 */
#include "AnnotCreationTool.h"

#include "TernLocalLoginHook.h"

void AnnotCreationTool::Select()
{
    OvOverlayTool::Select();
    TernRequestLocalLogin();
}
