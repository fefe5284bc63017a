#pragma once
// The field's object templates: the ball ("ball_hd") and the grid cell ("Mesh").
namespace field {

void defineFieldTemplates();
// Every process-wide value of the field back to its start.
void resetProcessState();

} // namespace field
