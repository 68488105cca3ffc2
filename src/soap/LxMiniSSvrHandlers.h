#pragma once
#include <functional>

class mlx__Command_Request;
class mlx__Command_Response;

// What the local service asks of the UI plug-in: the order behind each command
// kind, the logged-in user's id and the host's main window handle. The shell
// installs them at start-up; unset entries leave the construction defaults.
struct LxMiniSSvrHandlers
{
    // Runs the order of a command kind and fills its response.
    std::function<void(mlx__Command_Request &, mlx__Command_Response &)> order;
    std::function<int()> userId;
    // The main window handle captured at start-up, kept as a 32-bit value.
    std::function<int()> mainWindow;
};

void LxMiniSSvrSetHandlers(LxMiniSSvrHandlers handlers);
LxMiniSSvrHandlers LxMiniSSvrGetHandlers();
