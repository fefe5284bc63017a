#pragma once
// The field's object templates: the ball ("ball_hd") and the grid cell ("Mesh").
namespace field {

void defineFieldTemplates();
// Every process-wide value of the field and of the progress store back to its start (tests,
// benchmarks).
void resetProcessState();

} // namespace field
