// The owner stamp of new annotations. Under a server login: the login's user id, its name
// text and no password. Under a local login of the annotation user: the user id, the login
// name and a verifier of the local password (OvPasswordVerifier), made once per local
// login and reused for every shape stamped under it; the password itself is never stored.
// Main thread only.
#pragma once

class OvAnnotShape;

// Stamps the owner (SetOwner) and touches the shape.
void OvStampAnnotOwner(OvAnnotShape& shape);
// Whether annotations may be made now: false while the session is offline and nobody is
// logged in locally.
bool OvCanCreateAnnotations();
