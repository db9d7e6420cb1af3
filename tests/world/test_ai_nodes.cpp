// AI nodes: links, selection, families, next-hop tables and their file.
#include <climits>
#include <sstream>
#include <vector>

#include "tests/world/ai_fixture.h"

using AiNodes = AiTest;

// Links the nodes of the map pair by pair: {{0, 1}, {1, 2}}.
static void link_all(int map, std::initializer_list<std::pair<int, int>> pairs)
{
    // Each pair adds an entry at both ends. The order of the pairs is the order of each node's
    // connections, and the tables fall back on a node's first connection, so changing it can
    // change the expected hops.
    for (const auto &p : pairs) link_ai_nodes(map, p.first, p.second);
}

// Preparing resolves the links, sorts the nodes into families and returns the family count that
// the build needs. Node indexes may therefore differ after this call.
static void build_tables(int map) { build_ai_node_family_tables(map, prepare_ai_node_families(map)); }

TEST_F(AiNodes, NewNodesCopiesAndUids)
{
    int map = add_map(4, 4);
    // Starting the counter at 7 shows that a uid comes from the map's counter and not from the
    // node's index.
    tilemaps[map].next_ai_node_uid = 7;
    ASSERT_EQ(0, add_ai_node(map, 30, 40));
    const AiNode &n = node(map, 0);
    EXPECT_EQ(30, n.x);
    EXPECT_EQ(40, n.y);
    EXPECT_EQ(7, n.uid);
    EXPECT_STREQ("UNSET", n.type_name);
    EXPECT_STREQ("UNSET", n.location_name);
    EXPECT_EQ(-1, n.type);
    EXPECT_EQ(-1, n.location);
    EXPECT_EQ(0, n.connection_count);
    EXPECT_EQ(0, n.selection);
    EXPECT_EQ(0, n.drag_x);
    EXPECT_EQ(0, n.drag_y);
    EXPECT_EQ(8, tilemaps[map].next_ai_node_uid);

    strcpy(node(map, 0).type_name, "COVER");
    strcpy(node(map, 0).location_name, "ROOF");
    node(map, 0).type = 1;
    // With 0 the copy stands alone; with 1 it is also linked both ways to its source.
    int plain = duplicate_ai_node(map, 0, 0);
    int linked = duplicate_ai_node(map, 0, 1);
    ASSERT_EQ(1, plain);
    ASSERT_EQ(2, linked);
    EXPECT_EQ(31, node(map, plain).x);
    EXPECT_EQ(40, node(map, plain).y);
    EXPECT_EQ(8, node(map, plain).uid);
    EXPECT_EQ(9, node(map, linked).uid);
    EXPECT_STREQ("COVER", node(map, plain).type_name);
    EXPECT_STREQ("ROOF", node(map, plain).location_name);
    // The source's type was set to 1, yet the copy has -1: the names are copied, and the indexes
    // wait until the names are resolved again.
    EXPECT_EQ(-1, node(map, plain).type);
    EXPECT_EQ(0, node(map, plain).connection_count);
    EXPECT_EQ("2,", links(map, 0));
    EXPECT_EQ("0,", links(map, linked));
}

TEST_F(AiNodes, LinkingTwiceChangesNothingAndUnlinkingGoesOneWay)
{
    int map = add_map(4, 4);
    add_nodes(map, 3);
    // Three of the four pairs join nodes 0 and 1, in both directions, and still leave one entry at
    // each end.
    link_all(map, {{0, 1}, {0, 1}, {1, 0}, {0, 2}});
    EXPECT_EQ("1,2,", links(map, 0));
    EXPECT_EQ("0,", links(map, 1));
    EXPECT_EQ(node(map, 1).uid, node(map, 0).connection_uids[0]);
    EXPECT_EQ(node(map, 0).uid, node(map, 1).connection_uids[0]);
    EXPECT_EQ(AI_NODE_CONNECTION_VALUE, node(map, 0).connection_values[0]);

    unlink_ai_node_from(map, 0, 1);
    EXPECT_EQ("2,", links(map, 0));
    EXPECT_EQ("0,", links(map, 1));  // the editor unlinks both ways itself

    // Duplicates of a uid go, the first of them stays.
    AiNode &n = node(map, 2);
    link_ai_nodes(map, 2, 1);
    n.connection_indexes[1] = -1;  // unresolved, so linking again appends
    link_ai_nodes(map, 2, 1);
    ASSERT_EQ(3, n.connection_count);
    // The uids are now 0, 1, 1. Duplicates are judged by uid, so the second 1 goes although its
    // index differs from the first one's.
    remove_duplicate_ai_node_connections(map, 2);
    EXPECT_EQ(2, n.connection_count);
    EXPECT_EQ(node(map, 0).uid, n.connection_uids[0]);
    EXPECT_EQ(node(map, 1).uid, n.connection_uids[1]);

    // The last argument is a position in the connection list, not a node index: removing position
    // 0 drops uid 0 and leaves uid 1.
    remove_ai_node_connection(map, 2, 0);
    EXPECT_EQ(1, n.connection_count);
    EXPECT_EQ(node(map, 1).uid, n.connection_uids[0]);
}

TEST_F(AiNodes, DeletingThenResolvingDropsEveryLinkToTheNode)
{
    int map = add_map(4, 4);
    add_nodes(map, 4);
    link_all(map, {{0, 1}, {1, 2}, {2, 0}, {3, 1}});
    int gone_uid = node(map, 1).uid;
    // Deleting shifts the later nodes down by one but leaves uids alone, so links must be resolved
    // again before their indexes can be used.
    delete_ai_node(map, 1);
    ASSERT_EQ(3, tilemaps[map].ai_node_count);
    // The others kept their order; their entries still name the old uid.
    EXPECT_EQ(0, node(map, 0).uid);
    EXPECT_EQ(2, node(map, 1).uid);
    EXPECT_EQ(3, node(map, 2).uid);
    EXPECT_EQ(gone_uid, node(map, 0).connection_uids[0]);
    resolve_ai_node_connections(map);
    // Node 0 held the uids 1 and 2. Uid 1 is gone, so its entry is dropped, and uid 2 is now found
    // at index 1. The last node was linked only to the deleted one and ends with no connections.
    EXPECT_EQ("1,", links(map, 0));
    EXPECT_EQ("0,", links(map, 1));
    EXPECT_EQ("", links(map, 2));

    // A link to itself is no link; a uid of -1 stays, naming nothing.
    AiNode &n = node(map, 0);
    n.connection_uids[0] = n.uid;
    resolve_ai_node_connection_uids(map, 0);
    EXPECT_EQ(0, n.connection_count);
    // The list was just emptied, so this link becomes entry 0, which the next line turns into a
    // uid of -1.
    link_ai_nodes(map, 0, 2);
    n.connection_uids[0] = -1;
    resolve_ai_node_connection_uids(map, 0);
    ASSERT_EQ(1, n.connection_count);
    EXPECT_EQ(-1, n.connection_indexes[0]);
}

TEST_F(AiNodes, NamesResolveToTheirWordLists)
{
    int map = add_map(4, 4);
    add_nodes(map, 3);
    strcpy(node(map, 0).type_name, "COVER");
    strcpy(node(map, 0).location_name, "ROOF");
    strcpy(node(map, 1).type_name, "PATROL");
    // No list holds "CELLAR", so this location must come out as -1, while PATROL on the same node
    // gives the valid index 0.
    strcpy(node(map, 1).location_name, "CELLAR");
    node(map, 2).type = 5;  // "UNSET" resolves to -1 whatever it held
    link_waypoint_indexes_to_names();
    EXPECT_EQ(1, node(map, 0).type);
    EXPECT_EQ(1, node(map, 0).location);
    EXPECT_EQ(0, node(map, 1).type);
    EXPECT_EQ(-1, node(map, 1).location);
    EXPECT_EQ(-1, node(map, 2).type);
    EXPECT_EQ(-1, node(map, 2).location);
}

TEST_F(AiNodes, AChainOfThreeGetsTheTablesAsWritten)
{
    int map = add_map(4, 4);
    add_nodes(map, 3);
    // The two ends of the chain are not neighbours, so the tables get one pair of nodes that no
    // single link joins.
    link_all(map, {{0, 1}, {1, 2}});
    build_tables(map);
    ASSERT_EQ(1, tilemaps[map].ai_node_family_count);
    const AiNodeFamily &f = tilemaps[map].ai_node_families[0];
    EXPECT_EQ(0, f.first);
    EXPECT_EQ(3, f.n);
    // A node has no hop to itself and distance 0. A neighbour of the target goes straight to it,
    // also at distance 0, because the distance is that of the hop and not of the node. From 0 to 2
    // the only connection, 1, is not the target, so it is taken as a fallback at the far distance.
    struct Case {
        int node, target, hop, distance;
    } cases[] = {
        {2, 2, -1, 0}, {1, 2, 2, 0}, {0, 2, 1, AI_NODE_FAR_DISTANCE},
        {0, 0, -1, 0}, {1, 0, 0, 0}, {2, 0, 1, AI_NODE_FAR_DISTANCE},
        {0, 1, 1, 0},  {2, 1, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.node << " to " << c.target);
        EXPECT_EQ(c.hop, get_ai_node_next_hop(map, c.node, c.target));
        EXPECT_EQ(c.distance, get_ai_node_distance(map, c.node, c.target));
        // The flat table has one row for each target and one column for each starting node, both
        // counted from the family's first: from 0 to 2 is entry 2 * 3 + 0 = 6.
        EXPECT_EQ(c.hop, f.next_hop[(c.target - f.first) * f.n + (c.node - f.first)]);
    }
    EXPECT_EQ(99999999, AI_NODE_FAR_DISTANCE);
}

TEST_F(AiNodes, FamiliesAreSortedIntoRunsWithTheirLinksRepointed)
{
    int map = add_map(4, 4);
    add_nodes(map, 5);  // P1, Q1, P2, Q2, and R alone
    link_all(map, {{0, 2}, {1, 3}});
    // Nodes 0 and 2 form family 0, nodes 1 and 3 family 1, and node 4 family 2. Sorting brings
    // each family together and keeps the old order inside it, so uid 2 moves from index 2 to index
    // 1.
    EXPECT_EQ(3, prepare_ai_node_families(map));
    int uids[] = {0, 2, 1, 3, 4};
    int families[] = {0, 0, 1, 1, 2};
    for (int k = 0; k < 5; k++) {
        EXPECT_EQ(uids[k], node(map, k).uid) << k;
        EXPECT_EQ(families[k], node(map, k).family) << k;
    }
    // Uid 0 was linked to index 2 and now names index 1, where uid 2 went; links left as they were
    // would lead into another family.
    EXPECT_EQ("1,", links(map, 0));
    EXPECT_EQ("0,", links(map, 1));
    EXPECT_EQ("3,", links(map, 2));
    EXPECT_EQ("2,", links(map, 3));
    EXPECT_EQ(2, find_first_ai_node_of_family(map, 1));
    EXPECT_EQ(2, count_ai_nodes_in_family(map, 1));

    build_ai_node_family_tables(map, 3);
    // A family of one still gets a table, of a single entry.
    const AiNodeFamily &alone = tilemaps[map].ai_node_families[2];
    EXPECT_EQ(4, alone.first);
    ASSERT_EQ(1, alone.n);
    EXPECT_EQ(-1, alone.next_hop[0]);
    EXPECT_EQ(0, alone.distance[0]);
    // Hops are node indexes of the whole map, not offsets in the family: the answer is 3, although
    // that node is the second of its family.
    EXPECT_EQ(3, get_ai_node_next_hop(map, 2, 3));
    EXPECT_EQ(-1, get_ai_node_next_hop(map, 0, 3));  // another family
}

TEST_F(AiNodes, NearestNodeOfALocationGoesByTableDistance)
{
    int map = add_map(4, 4);
    add_nodes(map, 5);
    link_all(map, {{0, 1}, {1, 2}, {2, 3}});
    // Node 2 is left without a location, so a search from it has to look at other nodes. Node 4
    // has no links and forms a family of its own.
    for (int k : {0, 1, 3, 4}) node(map, k).location = 1;
    build_tables(map);
    EXPECT_EQ(0, find_nearest_ai_node_of_location(map, 0, 1));  // itself, at 0
    EXPECT_EQ(1, find_nearest_ai_node_of_location(map, 2, 1));  // 1 and 3 at 0: the first
    // No node has location 0, and the search answers -1.
    EXPECT_EQ(-1, find_nearest_ai_node_of_location(map, 2, 0));
    EXPECT_EQ(4, find_nearest_ai_node_of_location(map, 4, 1));  // its own family only
}

static std::string read_text(const std::string &path)
{
    FILE *file = fopen(path.c_str(), "rb");
    // A missing file gives a text of its own, so that it is not taken for an empty one.
    if (!file) return "(missing)";
    std::string text;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    fclose(file);
    return text;
}

TEST_F(AiNodes, TheLookupFileText)
{
    int chain = add_map(4, 4);
    // The three maps cover the cases of the file: one family, no nodes at all, and two families
    // whose nodes have to be sorted first.
    add_nodes(chain, 3);
    link_all(chain, {{0, 1}, {1, 2}});
    add_map(4, 4);
    int pairs = add_map(4, 4);
    add_nodes(pairs, 4);
    link_all(pairs, {{0, 2}, {1, 3}});
    // This step covers all maps at once and must come before the writing, which prints the tables
    // it built.
    generate_ai_node_lookup_tables();
    write_waypoint_lookup_tables();
    // Each printed row is a starting node and each column a target, the other way round from the
    // table in memory. In the second family the header, the row labels and the hops use the map's
    // indexes 2 and 3, while the dashed line counts from 0 within the family.
    EXPECT_EQ("Waypoint Lookup Tables\n\n"
              "Tilemap 0 : 1 Family...\n\n"
              "\tFamily Number 0\n\n"
              "\t\t         0   1   2 \n"
              "\t\t       --- 0--- 1--- 2\n"
              "\t\t   0 |  -1   1   1 \n"
              "\t\t   1 |   0  -1   2 \n"
              "\t\t   2 |   1   1  -1 \n"
              "\n"
              "Tilemap 1 : 0 Families..\n\n"
              "Tilemap 2 : 2 Families..\n\n"
              "\tFamily Number 0\n\n"
              "\t\t         0   1 \n"
              "\t\t       --- 0--- 1\n"
              "\t\t   0 |  -1   1 \n"
              "\t\t   1 |   0  -1 \n"
              "\n"
              "\tFamily Number 1\n\n"
              "\t\t         2   3 \n"
              "\t\t       --- 0--- 1\n"
              "\t\t   2 |  -1   3 \n"
              "\t\t   3 |   2  -1 \n"
              "\n",
              folder.read_file("proj/waypoint_lookup_tables.txt"));

    // Written anew at every start.
    free_test_maps();
    // With no maps left only the title may remain, so the text of the first writing must be gone.
    generate_ai_node_lookup_tables();
    write_waypoint_lookup_tables();
    EXPECT_EQ("Waypoint Lookup Tables\n\n", folder.read_file("proj/waypoint_lookup_tables.txt"));
}

TEST_F(AiNodes, RowsOfALargeFamilyAreWrittenWhole)
{
    const int count = 120;  // rows far past 512 bytes
    int map = add_map(4, 4);
    add_nodes(map, count);
    // The nodes are linked in rising order, so an inner node's first connection is the one before
    // it; the hops expected below depend on that.
    for (int k = 0; k + 1 < count; k++) link_ai_nodes(map, k, k + 1);
    generate_ai_node_lookup_tables();
    write_waypoint_lookup_tables();
    std::istringstream text(read_text(folder.path() + "/proj/waypoint_lookup_tables.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    // Six lines come before the table (title, map and family, each with a blank line after it),
    // then the header, the dashed line, 120 rows and a closing blank line: 129.
    ASSERT_EQ(6 + 2 + count + 1, (int)lines.size());
    std::string header = "\t\t       ", rule = "\t\t       ";
    for (int k = 0; k < count; k++) {
        // Numbers are padded to three characters with a space after them, so each header column is
        // four wide.
        header += (k < 10 ? "  " : k < 100 ? " " : "") + std::to_string(k) + " ";
        // Numbers are not padded here, so this line is the longer: 9 characters of margin, 480 of
        // dashes and spaces and 250 digits make 739.
        rule += "--- " + std::to_string(k);
    }
    EXPECT_EQ(header, lines[6]);
    EXPECT_EQ(rule, lines[7]);
    EXPECT_GT(rule.size(), 512u);
    // Node 60's row: -1 towards itself, 61 towards its neighbour 61, and
    // its first connection, 59, towards every other target (the table
    // knows only neighbours of the target).
    std::istringstream row(lines[8 + 60]);
    std::string bar;
    int index, hop;
    row >> index >> bar;
    EXPECT_EQ(60, index);
    for (int target = 0; target < count; target++) {
        ASSERT_TRUE(row >> hop) << target;
        EXPECT_EQ(target == 60 ? -1 : target == 61 ? 61 : 59, hop) << target;
    }
}

TEST_F(AiNodes, RubberBandSelection)
{
    int map = add_map(4, 4);
    add_ai_node(map, 0, 0);
    add_ai_node(map, 100, 0);
    add_ai_node(map, 200, 0);
    // One digit for each node: 0 is not selected, 1 selected, 2 about to be removed by the band
    // and 3 about to be taken in. Committing turns 3 into 1 and 2 into 0.
    auto states = [map]() {
        std::string s;
        for (int k = 0; k < 3; k++) s += std::to_string(node(map, k).selection);
        return s;
    };
    // Corners in any order; boxes of 16 / zoom around each node, edges in.
    select_ai_nodes_in_rect(map, 84, 5, 16, -5, 1.0f, 0, 10);
    // The band runs from x 16 to 84. The box of node 0 ends at 16 and that of node 1 begins at 84,
    // so both are just touched; the box of node 2 begins at 184.
    EXPECT_EQ("330", states());
    // The result tells how many nodes are selected: -2 for several, -1 for none, and for a single
    // one its index, as the 0 further down shows.
    EXPECT_EQ(-2, commit_ai_node_selection(map));
    EXPECT_EQ("110", states());

    // Removing: the band's preview is undone each frame before it is redrawn.
    select_ai_nodes_in_rect(map, 90, 0, 110, 0, 1.0f, 2, 10);
    EXPECT_EQ("120", states());
    select_ai_nodes_in_rect(map, 190, 0, 210, 0, 1.0f, 2, 11);
    // The band has moved on to node 2, which was not selected and so stays 0, and node 1 gets its
    // 1 back.
    EXPECT_EQ("110", states());
    select_ai_nodes_in_rect(map, 90, 0, 110, 0, 1.0f, 2, 12);
    EXPECT_EQ(0, commit_ai_node_selection(map));
    EXPECT_EQ("100", states());

    // Adding, at zoom 2 (boxes of 8): 200 - 8 is just reached, 100 + 8 not.
    select_ai_nodes_in_rect(map, 109, 0, 192, 0, 2.0f, 1, 10);
    // The band runs from 109 to 192: the box of node 1 ends at 108 and that of node 2 begins at
    // 192. Node 0 keeps its 1 because this band adds.
    EXPECT_EQ("103", states());
    EXPECT_EQ(-2, commit_ai_node_selection(map));

    // A young band takes only the first node it changes.
    select_ai_nodes_in_rect(map, -50, -50, 250, 50, 1.0f, 0, 4);
    // The band covers all three nodes, but at age 4 only node 0 is taken. Node 2 loses its earlier
    // selection because mode 0 replaces it.
    EXPECT_EQ("300", states());
    EXPECT_EQ(0, commit_ai_node_selection(map));
    clear_ai_node_selection(map);
    EXPECT_EQ("000", states());
    EXPECT_EQ(-1, commit_ai_node_selection(map));

    // Zoom 0 reaches every node and still ends in a sound state.
    select_ai_nodes_in_rect(map, 0, 0, 0, 0, 0.0f, 0, 10);
    EXPECT_EQ("333", states());
}

TEST_F(AiNodes, MovesSnapTheReferenceNodeToTheGrid)
{
    int map = add_map(4, 4);
    add_ai_node(map, 5, 7);
    add_ai_node(map, 25, 7);
    add_ai_node(map, 90, 90);
    node(map, 0).selection = 1;
    node(map, 1).selection = 1;
    // Later moves start from these stored places, so each case below counts from the same origin
    // and not from where the case before it left the nodes.
    store_ai_node_drag_origins(map);
    // Node 2 is not selected, so it gets no origin.
    EXPECT_EQ(0, node(map, 2).drag_x);

    // Snapping rounds the reference node and shifts the other by the same amount. With dx -30 node
    // 0 would be at -25; the remainder by 16 is -9, so it lands on -16, a shift of -21, and node 1
    // goes from 25 to 4.
    struct Case {
        int dx, dy, grid;
        bool snap;
        int x0, y0, x1;
    } cases[] = {
        {10, 3, 16, false, 15, 10, 35}, {10, 3, 16, true, 0, 0, 20},
        {-20, 0, 16, true, 0, 0, 20},                               // C remainder: -15, so still on 0
        {-30, 0, 16, true, -16, 0, 4},  {3, 1, 0, true, 8, 8, 28},  // no grid, no snap
    };
    for (const Case &c : cases) {
        // The 0 after the offsets makes node 0 the reference for the grid.
        move_selected_ai_nodes(map, c.dx, c.dy, 0, c.grid, c.snap);
        EXPECT_EQ(c.x0, node(map, 0).x) << c.dx;
        EXPECT_EQ(c.y0, node(map, 0).y) << c.dx;
        EXPECT_EQ(c.x1, node(map, 1).x) << c.dx;
        EXPECT_EQ(90, node(map, 2).x);
    }
}

TEST_F(AiNodes, IndexesOutOfRangeDoNothing)
{
    int map = add_map(4, 4);
    add_nodes(map, 2);
    link_ai_nodes(map, 0, 1);
    // The map is the only one and has two nodes, so each of these values is out of range as a map,
    // as a node and as a place in a connection list; 2 is the first index past the nodes.
    for (int bad : {-1, 2, INT_MAX, INT_MIN}) {
        EXPECT_EQ(-1, add_ai_node(bad, 0, 0));
        EXPECT_EQ(-1, allocate_ai_node_uid(bad));
        delete_ai_node(map, bad);
        delete_ai_node(bad, 0);
        EXPECT_EQ(-1, duplicate_ai_node(map, bad, 1));
        link_ai_nodes(map, 0, bad);
        link_ai_nodes(map, bad, 0);
        unlink_ai_node_from(map, 0, bad);
        remove_ai_node_connection(map, 0, bad);
        remove_ai_node_connection(map, bad, 0);
        remove_duplicate_ai_node_connections(map, bad);
        resolve_ai_node_connection_uids(map, bad);
        swap_ai_nodes(map, 0, bad);
        free_ai_node_connections(map, bad);
        move_selected_ai_nodes(map, 1, 1, bad, 16, true);
        EXPECT_EQ(-1, get_ai_node_next_hop(map, bad, 0));
        EXPECT_EQ(-1, get_ai_node_distance(map, 0, bad));
        EXPECT_EQ(-1, find_nearest_ai_node_of_location(map, bad, 0));
        EXPECT_EQ(0, prepare_ai_node_families(bad));
        build_ai_node_family_tables(bad, 3);
        select_ai_nodes_in_rect(bad, 0, 0, 1, 1, 1.0f, 0, 0);
        EXPECT_EQ(-1, commit_ai_node_selection(bad));
    }
    // One node lost, a link cut or a swap made by the calls above would show in these four checks.
    EXPECT_EQ(2, tilemaps[map].ai_node_count);
    EXPECT_EQ("1,", links(map, 0));
    EXPECT_EQ("0,", links(map, 1));
    EXPECT_EQ(0, node(map, 0).x);
    // Lookups before any table was built.
    EXPECT_EQ(-1, get_ai_node_next_hop(map, 0, 1));
}

TEST_F(AiNodes, LinksToNothingAreLeftOutOfFamiliesAndTables)
{
    int map = add_map(4, 4);
    add_nodes(map, 4);                     // uids 0 to 3
    set_connection_uids(map, 0, {-1, 1});  // -1 is kept, naming no node
    set_connection_uids(map, 1, {0});
    // A one-way link (a file can hold one) from node 2 out to node 1, first
    // in its list.
    set_connection_uids(map, 2, {1, 3});
    set_connection_uids(map, 3, {2});
    // Preparing also resolves the uids set above. The link from node 2 to node 1 has no answer
    // from node 1, so it does not join the families {0, 1} and {2, 3}.
    EXPECT_EQ(2, prepare_ai_node_families(map));
    build_ai_node_family_tables(map, 2);
    EXPECT_EQ(-1, node(map, 0).connection_indexes[0]);
    // The entry naming no node comes first in node 0's list and must be passed over, not taken as
    // the hop.
    EXPECT_EQ(1, get_ai_node_next_hop(map, 0, 1));
    EXPECT_EQ(0, get_ai_node_distance(map, 0, 1));
    EXPECT_EQ(0, get_ai_node_next_hop(map, 1, 0));
    // Node 1 was left at scratch distance 0 by its own family's table: node
    // 2 must not be sent out of its family to it.
    EXPECT_EQ(3, get_ai_node_next_hop(map, 2, 3));
    EXPECT_EQ(0, get_ai_node_distance(map, 2, 3));
}

TEST_F(AiNodes, ALongChainSpreadsWithoutRecursion)
{
    // A spread that called itself once for each node would go 400000 calls deep here and could
    // exhaust the stack.
    const int count = 400000;
    int map = add_map(4, 4);
    Tilemap &m = tilemaps[map];
    // The array is filled in directly, without add_ai_node, so uids and links must be set by hand;
    // the uids run from 400000 at node 0 down to 1.
    m.ai_nodes = (AiNode *)calloc(count, sizeof(AiNode));
    m.ai_node_count = count;
    for (int k = 0; k < count; k++) {
        m.ai_nodes[k].uid = count - k;  // in reverse, so resolving must look them up
        // Node k + 1 has the uid count - (k + 1) and node k - 1 the uid count - (k - 1); the two
        // ends have one neighbour each.
        if (k == 0) set_connection_uids(map, k, {count - 1});
        else if (k == count - 1) set_connection_uids(map, k, {count - (k - 1)});
        else set_connection_uids(map, k, {count - (k + 1), count - (k - 1)});
    }
    generate_ai_node_lookup_tables();
    ASSERT_EQ(1, m.ai_node_family_count);
    EXPECT_EQ(count, m.ai_node_families[0].n);
    // Full tables would need 400000 * 400000 entries, a number that does not even fit an int. The
    // family is still counted and numbered, and lookup code must expect a null table.
    EXPECT_EQ(nullptr, m.ai_node_families[0].next_hop);  // far too big for tables
    for (int k = 0; k < count; k += 9999) EXPECT_EQ(0, m.ai_nodes[k].family);
    EXPECT_EQ(count, m.ai_nodes[0].uid);
    EXPECT_EQ(1, m.ai_nodes[0].connection_indexes[0]);
    write_waypoint_lookup_tables();
    // A family without a table keeps its heading in the file, followed by blank lines in place of
    // rows.
    EXPECT_EQ("Waypoint Lookup Tables\n\nTilemap 0 : 1 Family...\n\n\tFamily Number 0\n\n\n",
              folder.read_file("proj/waypoint_lookup_tables.txt"));
}

// The build fills its tables from packed copies of the links; entry by entry
// through the named steps must give the same tables and leave the same
// scratch distances, on graphs with links to nothing and one-way links.
TEST_F(AiNodes, TablesMatchTheEntryByEntryFill)
{
    // A fixed seed and a generator of its own give the same graphs in every run, so a failing
    // round can be repeated.
    unsigned state = 99;
    auto below = [&state](int n) {
        state = state * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a short period, so the lowest 8 are
        // dropped before the remainder is taken.
        return (int)((state >> 8) % (unsigned)n);
    };
    for (int round = 0; round < 40; round++) {
        free_test_maps();
        int map = add_map(4, 4);
        int count = 1 + below(40);
        add_nodes(map, count);
        for (int k = 0; k < count; k++) {
            std::vector<int> uids;
            // A node gets up to three entries. One in six is -1, and the two highest uids drawn,
            // count and count + 1, belong to no node; links to itself and repeated ones can also
            // occur.
            for (int c = below(4); c > 0; c--) uids.push_back(below(6) == 0 ? -1 : below(count + 2));
            set_connection_uids(map, k, uids);
        }
        build_tables(map);
        const Tilemap &m = tilemaps[map];
        // Saved now, because filling the tables again overwrites the scratch distances.
        std::vector<int> built_scratch;
        for (int k = 0; k < count; k++) built_scratch.push_back(m.ai_nodes[k].scratch_distance);
        for (int fi = 0; fi < m.ai_node_family_count; fi++) {
            AiNodeFamily &f = m.ai_node_families[fi];
            // These are copies, since the steps below write into the same tables in place.
            std::vector<int> hops(f.next_hop, f.next_hop + f.n * f.n), distances(f.distance, f.distance + f.n * f.n);
            for (int j = f.first; j < f.first + f.n; j++) {
                // The scratch distances belong to one target at a time, so they are set anew
                // before the entries of that target are filled.
                set_ai_node_scratch_distance(map, f.first, f.n, j);
                for (int k = f.first; k < f.first + f.n; k++) fill_ai_node_table_entry(map, fi, j, k);
            }
            ASSERT_EQ(hops, std::vector<int>(f.next_hop, f.next_hop + f.n * f.n)) << round << " family " << fi;
            ASSERT_EQ(distances, std::vector<int>(f.distance, f.distance + f.n * f.n)) << round;
        }
        // Compared only after the last family, since the state to match is the one the whole build
        // left behind.
        for (int k = 0; k < count; k++) ASSERT_EQ(built_scratch[k], m.ai_nodes[k].scratch_distance) << round;
    }
}
