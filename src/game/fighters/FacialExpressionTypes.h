/*
 * Tells apart the faces a fighter's head can show.
 */
#pragma once

namespace MeshVoxelization {

enum class FacialExpressionTypes { Default = 0, Damaged = 1, Dead = 2 };

}  // namespace MeshVoxelization
