// Text shown as chains of letter entities, and the per-entity text blocks.
#pragma once

// Frees the entity's text block; nothing for an entity without an active one.
void free_text_block(int entity);
