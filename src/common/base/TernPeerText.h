#pragma once
#include <string>

// Texts that leave the machine (error texts in answers to a peer) carry no local
// paths: the peer learns what failed, not how this machine's folders or the
// program's build tree are laid out. The local log keeps the full text.
//
// `text` with every absolute path reduced to its last component. A path starts
// with '/' at the start of the text or after a blank, a quote, '(', '[', '=', ':'
// or ',', and runs to the next blank, quote, ')', ']', ',' or ';'; a path with a
// blank in it is cut there: its head keeps its last component and the rest stays
// as relative text.
// A URL's "//host" is not a path.
// "open /home/ana/Tern/Paginas/301/p301.indd: failed" gives "open p301.indd: failed".
std::wstring TernTextForPeer(const std::wstring& text);
std::string TernTextForPeer(const std::string& text);
