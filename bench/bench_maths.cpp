// Per-frame costs of the maths helpers and of entity churn: the lookups a
// moving entity makes every frame, and creating and killing thousands of
// entities through limbo.
#include <benchmark/benchmark.h>

#include "core/log.h"
#include "core/maths.h"
#include "core/trig.h"
#include "runtime/entities.h"
#include "runtime/entity_creation.h"

static void BM_TableSinCos(benchmark::State &state)
{
    create_trig_tables(10000, 36000);
    int angle = -50000, sum = 0;
    for (auto _ : state) {
        sum += table_sin(angle) + table_cos(angle);
        angle += 37;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_TableSinCos);

static void BM_AngleOfVector(benchmark::State &state)
{
    int dx = -300, sum = 0;
    for (auto _ : state) {
        sum += angle_of_vector(dx, 77);
        dx = dx > 300 ? -300 : dx + 1;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AngleOfVector);

static void BM_RandomInRange(benchmark::State &state)
{
    seed_random(1);
    int sum = 0;
    for (auto _ : state) sum += random_in_range(40, 601);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomInRange);

// One round: 4000 children created by one creator, all killed, and the ten
// frames of limbo ageing that return them to the free list.
static void BM_CreateKillAndAge4000(benchmark::State &state)
{
    set_message_box_mode(MESSAGE_BOX_RECORD);
    reset_entities_for_new_game();
    // A creator that is always alive; scripts do not run here.
    allocate_entity();
    int creator = new_entity;
    entity_table[creator].slots[STATE] = ENTITY_STATE_ACTIVE;
    link_used_entity(creator, INSERT_AT_TAIL, -1, -1);
    entity_table[creator].slots[LAST_CHILD] = entity_table[creator].slots[FIRST_CHILD] = -1;
    static int created[4000];
    for (auto _ : state) {
        for (int i = 0; i < 4000; i++) created[i] = create_child_entity(creator, 0, 1, 1, INSERT_AT_TAIL, -1);
        for (int i = 0; i < 4000; i++) kill_entity(created[i]);
        for (int f = 0; f < ENTITY_LIMBO_FRAMES; f++) age_limbo_entities();
        clear_recorded_messages();
    }
    state.SetItemsProcessed(state.iterations() * 4000);
}
BENCHMARK(BM_CreateKillAndAge4000);
